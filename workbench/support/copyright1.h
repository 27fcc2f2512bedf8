#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class moxCommand3;
class moxTabStrip;

// The About box: product and version on the first tab, the maker's contact
// details with link buttons on the second.
class copyright1 : public QDialog {
    Q_OBJECT
public:
    explicit copyright1(QWidget *parent = nullptr);
    ~copyright1() override;

    // Opens the window modally and destroys it afterwards.
    static void showModal();

    // "Version 3.2.2": the program's major, minor and revision in plain decimal.
    static QString versionLine();

    moxTabStrip *moxTabStrip1 = nullptr;
    QList<QLabel *> Label2;   // 0: version line, 1: build line
    moxCommand3 *Command1 = nullptr;
    moxCommand3 *cmdWeb = nullptr;        // tab 1: the maker's web page
    moxCommand3 *cmdMakerWeb = nullptr;   // tab 2: the maker's web page
    moxCommand3 *cmdMakerMail = nullptr;  // tab 2: a new mail to the support address

private:
    void createControls();
    void load();
};
