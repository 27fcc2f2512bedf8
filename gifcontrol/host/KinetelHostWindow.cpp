/*
 * Puts one Kinetel on a form and wires it both ways: buttons and option boxes act on the control,
 * and the signals it emits become lines in a text list. The constructor builds the widgets before
 * it connects the log, since the connections need m_control and log() needs m_events. A typed or
 * browsed source reaches the control only through openSource(). Button presses are not logged
 * themselves, so the list shows what the control reports.
 */
#include "KinetelHostWindow.h"
#include "Init.h"
#include "Kinetel.h"
#include "KinetelPropertyFrame.h"
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

KinetelHostWindow::KinetelHostWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHost"));
    setWindowTitle(QStringLiteral("moxKinetel %1").arg(moxKinetel::Init().Version()));
    createControls();
    connectEvents();
}

void KinetelHostWindow::createControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *sourceRow = new QHBoxLayout;
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("txtSource"));
    m_source->setPlaceholderText(QStringLiteral("GIF-Datei oder http(s)-Adresse"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    auto *load = new QPushButton(QStringLiteral("Laden"), this);
    load->setObjectName(QStringLiteral("cmdLoad"));
    sourceRow->addWidget(m_source);
    sourceRow->addWidget(browse);
    sourceRow->addWidget(load);
    layout->addLayout(sourceRow);

    auto *stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("picStage"));
    stage->setMinimumSize(320, 240);
    // The stage has no layout of its own, so nothing here resizes or moves the control; the
    // stretch of 1 below gives the spare height to the stage around it.
    m_control = new Kinetel(stage);
    m_control->setObjectName(QStringLiteral("Kinetel1"));
    layout->addWidget(stage, 1);

    auto *commands = new QHBoxLayout;
    const QList<std::pair<QString, int>> actions = {{QStringLiteral("Abspielen"), Kinetel::DoPlay},
                                                    {QStringLiteral("Pause"), Kinetel::DoPause},
                                                    {QStringLiteral("Stopp"), Kinetel::DoStop},
                                                    {QStringLiteral("Neustart"), Kinetel::DoReStart}};
    for (const auto &[text, action] : actions) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QStringLiteral("cmdAction%1").arg(action));
        // The action is copied into a, because the loop's binding ends with its turn and cannot be
        // captured by plain name before C++20. With m_control as context the connection ends with
        // the control.
        connect(button, &QPushButton::clicked, m_control, [this, a = action] { m_control->setAction(a); });
        commands->addWidget(button);
    }
    auto *loops = new QSpinBox(this);
    loops->setObjectName(QStringLiteral("txtLoopCount"));
    loops->setPrefix(QStringLiteral("Wiederholungen: "));
    // Fires only when the number changes, so the control keeps its own loop count until the box is
    // first altered.
    connect(loops, &QSpinBox::valueChanged, m_control, &Kinetel::setLoopCount);
    commands->addWidget(loops);
    auto *clear = new QCheckBox(QStringLiteral("Vor Wiederholung löschen"), this);
    clear->setObjectName(QStringLiteral("chkClearBeforeLoop"));
    connect(clear, &QCheckBox::toggled, m_control, &Kinetel::setClearBeforeLoop);
    commands->addWidget(clear);
    auto *properties = new QPushButton(QStringLiteral("Eigenschaften..."), this);
    properties->setObjectName(QStringLiteral("cmdProperties"));
    connect(properties, &QPushButton::clicked, this,
            [this] { moxKinetel::KinetelPropertyFrame::showModal({m_control}, this); });
    commands->addWidget(properties);
    auto *about = new QPushButton(QStringLiteral("Info..."), this);
    about->setObjectName(QStringLiteral("cmdAbout"));
    connect(about, &QPushButton::clicked, m_control, &Kinetel::ShowAboutBox);
    commands->addWidget(about);
    layout->addLayout(commands);

    m_events = new QPlainTextEdit(this);
    m_events->setObjectName(QStringLiteral("txtEvents"));
    m_events->setReadOnly(true);
    // Once 500 lines are there, each new one pushes out the oldest, so a long looping GIF cannot
    // grow the list without end.
    m_events->setMaximumBlockCount(500);
    layout->addWidget(m_events);

    // Browsing only fills the field; loading waits for the other button. A cancelled dialog
    // returns an empty name and leaves the field as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("GIF öffnen"), QString(),
                                                          QStringLiteral("GIF-Bilder (*.gif)"));
        if (!file.isEmpty())
            m_source->setText(file);
    });
    connect(load, &QPushButton::clicked, this, [this] { openSource(m_source->text()); });
}

void KinetelHostWindow::connectEvents()
{
    connect(m_control, &Kinetel::StartLoading, this, [this] { log(QStringLiteral("StartLoading")); });
    connect(m_control, &Kinetel::FinsihedLoading, this, [this] { log(QStringLiteral("FinsihedLoading")); });
    connect(m_control, &Kinetel::ErrorLoading, this, [this] { log(QStringLiteral("ErrorLoading")); });
    connect(m_control, &Kinetel::LoopFinished, this, [this] { log(QStringLiteral("LoopFinished")); });
    // The bool pointer is left untouched, so whatever the emitter put there stands.
    connect(m_control, &Kinetel::LoopNext, this,
            [this](int loop, bool *) { log(QStringLiteral("LoopNext %1").arg(loop)); }, Qt::DirectConnection);
    // The lambda reads through the emitter's pointer, so it must run inside the emit; a queued
    // call could come after the short is gone.
    connect(m_control, &Kinetel::Click, this,
            [this](short *button, bool *) { log(QStringLiteral("Click %1").arg(*button)); }, Qt::DirectConnection);
    connect(m_control, &Kinetel::DblClick, this, [this] { log(QStringLiteral("DblClick")); });
    connect(m_control, &Kinetel::runtimeError, this, [this](int number, const QString &text) {
        log(QStringLiteral("Fehler %1: %2").arg(number).arg(text));
    });
}

// Also fills the field, so a source passed in from outside, such as a command line argument, shows
// up there as if typed.
void KinetelHostWindow::openSource(const QString &source)
{
    m_source->setText(source);
    m_control->setFilename(source);
}

void KinetelHostWindow::log(const QString &line)
{
    m_events->appendPlainText(line);
}
