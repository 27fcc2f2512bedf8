/*
 * Builds and runs a modal two-tab box with the product's version and contact links. The
 * constructor creates the controls, fixes and centres the window and then fills in the version;
 * showModal runs it until it is closed. The link buttons carry their own target, while the Okay
 * button ends the dialog through accept.
 */
#include "workbench/support/copyright1.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/Shell.h"
#include "common/Twips.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxTabStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Creates a label and appends it to the layout, so the order of calls is the order on screen. Bold
// also enlarges the text by 1.4, for example from 10 to 14 points. The label is returned for
// callers that keep or adjust it.
QLabel *addLabel(QVBoxLayout *layout, QWidget *parent, const QString &name, const QString &text, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.4);
        label->setFont(f);
    }
    layout->addWidget(label);
    return label;
}

// A button that opens its own address: no handler of the window is involved.
moxCommand3 *linkButton(const QString &name, const QString &caption, const QString &address, QWidget *parent)
{
    auto *button = new moxCommand3(caption, parent);
    button->setObjectName(name);
    button->setToolTip(address);
    button->setAutoDefault(false);  // Enter closes the box, also with a link button focused
    // The address is captured by value because the reference parameter is gone by the time of a
    // click. With the button as context, the connection ends together with it.
    QObject::connect(button, &moxCommand3::Click, button, [address] { CallWebsite(address); });
    return button;
}

// The prefixed form is what the click and the tooltip use; the button's caption shows the bare
// address.
QString supportMailLink() { return QStringLiteral("mailto:") + Product::SupportMailAddress(); }

}

copyright1::copyright1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("copyright1"));
    setWindowTitle(QStringLiteral("Copyright"));
    // CustomizeWindowHint switches off the default title bar buttons, so just the title and the
    // close button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    createControls();
    setFixedSize(twipsToPixels(6600), twipsToPixels(4800));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Has to follow createControls, since load writes to Label2[0] and the list is empty until
    // then.
    load();
}

copyright1::~copyright1() = default;

void copyright1::showModal()
{
    // The box must come from the heap, because execAndDelete also destroys it.
    execAndDelete(new copyright1());
}

QString copyright1::versionLine()
{
    // Each arg() replaces the lowest-numbered marker left, so the order major, minor, revision
    // matters: 3, 2 and 2 give "Version 3.2.2".
    return QStringLiteral("Version %1.%2.%3").arg(Product::kMajor).arg(Product::kMinor).arg(Product::kRevision);
}

void copyright1::createControls()
{
    auto *layout = new QVBoxLayout(this);
    moxTabStrip1 = new moxTabStrip(this);
    moxTabStrip1->setObjectName(QStringLiteral("moxTabStrip1"));
    layout->addWidget(moxTabStrip1, 1);

    auto *program = new QWidget(moxTabStrip1);
    program->setObjectName(QStringLiteral("tabProgramm"));
    auto *programLayout = new QVBoxLayout(program);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(program);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    addLabel(texts, program, QStringLiteral("Label1"), Product::name(), true);
    // The append order sets the index: the version line must stay first because load addresses it
    // as Label2[0]. Its text here is a placeholder that load replaces before the window is shown;
    // the build line keeps the text given here.
    Label2.append(addLabel(texts, program, QStringLiteral("Label2_0"), QStringLiteral("Version 1.0.0")));
    Label2.append(addLabel(texts, program, QStringLiteral("Label2_1"), QStringLiteral("Build 50")));
    addLabel(texts, program, QStringLiteral("Label3"), QStringLiteral("Stand 11.04.2011"));
    top->addLayout(texts, 1);
    programLayout->addLayout(top);
    programLayout->addStretch(1);
    cmdWeb = linkButton(QStringLiteral("cmdWeb"), Product::MakerWebAddress(), Product::MakerWebAddress(), program);
    programLayout->addWidget(cmdWeb, 0, Qt::AlignLeft);
    moxTabStrip1->AddTab(QStringLiteral("&Programm"), program);

    auto *maker = new QWidget(moxTabStrip1);
    maker->setObjectName(QStringLiteral("tabHersteller"));
    auto *makerLayout = new QVBoxLayout(maker);
    addLabel(makerLayout, maker, QStringLiteral("Label4"), QStringLiteral("Orvane Software"), true);
    addLabel(makerLayout, maker, QStringLiteral("Label5"),
             QStringLiteral("Fragen, Anregungen und Fehlerberichte nehmen wir gern entgegen."))
        ->setWordWrap(true); // the window keeps its fixed size
    makerLayout->addStretch(1);
    cmdMakerWeb = linkButton(QStringLiteral("cmdMakerWeb"), Product::MakerWebAddress(), Product::MakerWebAddress(), maker);
    cmdMakerMail = linkButton(QStringLiteral("cmdMakerMail"), Product::SupportMailAddress(), supportMailLink(), maker);
    makerLayout->addWidget(cmdMakerWeb, 0, Qt::AlignLeft);
    makerLayout->addWidget(cmdMakerMail, 0, Qt::AlignLeft);
    moxTabStrip1->AddTab(QStringLiteral("&Hersteller"), maker);
    moxTabStrip1->setSelectedTab(1);

    Command1 = new moxCommand3(QStringLiteral("&Okay"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &moxCommand3::Click, this, &QDialog::accept);
    layout->addWidget(Command1, 0, Qt::AlignRight);
}

// Runs once per window, from the constructor, and changes the version line alone.
void copyright1::load() { Label2[0]->setText(versionLine()); }
