#pragma once
#include <QWidget>

class Kinetel;
class QLineEdit;
class QPlainTextEdit;

// A form holding one control, with its commands and a list of its events.
class KinetelHostWindow : public QWidget {
    Q_OBJECT
public:
    explicit KinetelHostWindow(QWidget *parent = nullptr);

    void openSource(const QString &source);

private:
    void createControls();
    void connectEvents();
    void log(const QString &line);

    Kinetel *m_control = nullptr;
    QLineEdit *m_source = nullptr;
    QPlainTextEdit *m_events = nullptr;
};
