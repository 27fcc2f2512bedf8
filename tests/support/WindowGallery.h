#pragma once
// Every window of the program and of the GIF control, built with sample data in a
// temporary program folder. The picture gallery (scripts/screenshots), the layout
// check and the accessibility check all walk this one table.
//
// To add a window: write a builder in WindowGallery.cpp that creates the window
// top-level (not shown) with what it needs to look as the user first sees it, and
// add one row to the table in galleryWindows(): a file-safe name (window name, then
// "_<tab number>_<tab>" for each tab worth its own picture), whether the window
// opens centred on the screen, and the builder.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class Form1;
class TestEnvironment;
class ScriptedPrompt;

// The shared state of one gallery walk: a seeded temporary program folder and
// settings store, and the main window that several dialogs read from.
class GallerySession {
public:
    GallerySession();
    ~GallerySession();
    GallerySession(const GallerySession &) = delete;
    GallerySession &operator=(const GallerySession &) = delete;

    // The main window, loaded with the sample data (created on first use).
    Form1 *form1();
    QString programFolder() const;
    // A sample file in the program folder, created on first use.
    QString sampleFile(const QString &relative, const QByteArray &bytes);

    // Hides the window and destroys it unless the session keeps it (the main window).
    void release(QWidget *window);

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompt> m_prompt; // no window may wait for a real message box
    Form1 *m_form = nullptr;
};

struct GalleryWindow {
    QString name;    // picture file name without ".png"
    bool centred;    // opens centred on the screen
    std::function<QWidget *(GallerySession &)> build;
};

QList<GalleryWindow> galleryWindows();

// Shows the window as it opens (placed, laid out, painted once).
void showForGallery(QWidget *window);

// The program's German interface: locale and Qt's own texts ("Abbrechen").
void useGermanInterface();
