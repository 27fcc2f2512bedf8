#include "workbench/sending/uebertragung_ok.h"

#include "common/Forms.h"
#include "platform/widgets/moxCommand3.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>

uebertragung_ok::uebertragung_ok(const QString &subject, QWidget *parent, int failedCopies) : QDialog(parent)
{
    setObjectName(QStringLiteral("uebertragung_ok"));
    setWindowTitle(QStringLiteral("Orvane-Newsletter Meldung"));
    setAttribute(Qt::WA_DeleteOnClose);

    roLabel4 = new QLabel(QStringLiteral("Sendung OK"), this);
    roLabel4->setObjectName(QStringLiteral("roLabel4"));
    roLabel4->setStyleSheet(QStringLiteral(
        "QLabel { font-family: Verdana; font-size: 16pt; font-weight: bold; color: white; padding: 6px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #7fb2e5); }"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()
                          ->standardIcon(failedCopies > 0 ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton)
                          .pixmap(48, 48));

    Label1 = new QLabel(failedCopies > 0
                            ? QStringLiteral("Ihr(e) Newsletter wurde(n) verschickt, aber %1 Archivkopie(n) konnte(n) "
                                             "nicht geschrieben werden!")
                                  .arg(failedCopies)
                            : QStringLiteral("Ihr(e) Newsletter wurde(n) erfolgreich verschickt!"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(failedCopies > 0);
    Label2 = new QLabel(QStringLiteral("Titel des Newsletters:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(subject, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText); // a subject is shown as typed, never as markup
    Label3->setWordWrap(true);

    Command1 = new moxCommand3(QStringLiteral("&Okay"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &moxCommand3::Click, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(roLabel4, 0, 0, 1, 2);
    grid->addWidget(Image1, 1, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(Label2, 2, 1);
    grid->addWidget(Label3, 3, 1);
    grid->addWidget(Command1, 4, 1, Qt::AlignRight);
    setFixedSize(420, 200);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void uebertragung_ok::showCompletion(const QString &subject, QWidget *parent, int failedCopies)
{
    execAndDelete(new uebertragung_ok(subject, parent, failedCopies));
}
