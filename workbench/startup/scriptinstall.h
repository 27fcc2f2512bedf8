#pragma once
#include <QWidget>

// Stand-in for the template installer until it is built: it only shows the main
// window and closes itself, as the installer does at its end.
class scriptinstall : public QWidget {
    Q_OBJECT
public:
    explicit scriptinstall(QWidget *parent = nullptr);

    // Opens it modeless without an owner; it has closed itself on return.
    static void Show();
};
