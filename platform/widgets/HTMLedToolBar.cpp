#include "platform/widgets/HTMLedToolBar.h"

#include "platform/widgets/HTMLedLanguage.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>

namespace {
struct Button {
    const char *id;
    const char *glyph;  // shown on the button; the caption is its tooltip
};
// The hyperlink button stands seventh from the right.
constexpr Button kButtons[] = {
    {"bold", "F"},          {"italic", "K"},          {"underline", "U"},      {"forecolor", "A"},
    {"orderedlist", "1."},  {"unorderedlist", "\u2022"}, {"outdent", "\u21E4"}, {"indent", "\u21E5"},
    {"alignleft", "\u2190"}, {"aligncenter", "\u2194"}, {"alignright", "\u2192"}, {"alignjustify", "\u2261"},
    {"hyperlink", "\U0001F517"}, {"image", "\U0001F5BC"}, {"table", "\u25A6"}, {"rule", "\u2015"},
    {"undo", "\u21B6"},     {"redo", "\u21B7"},       {"removeformat", "\u2718"},
};
const char *kFormats[] = {"p", "h1", "h2", "h3", "h4", "pre"};
}

QStringList HTMLedToolBar::buttonIds()
{
    QStringList ids;
    for (const Button &b : kButtons)
        ids << QString::fromLatin1(b.id);
    return ids;
}

HTMLedToolBar::HTMLedToolBar(QWidget *parent)
    : QToolBar(parent), m_format(new QComboBox(this)), m_font(new QFontComboBox(this)), m_size(new QComboBox(this))
{
    setObjectName("HTMLedToolBar");
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_format->setObjectName("format");
    for (const char *f : kFormats)
        m_format->addItem(QString(), QString::fromLatin1(f));
    connect(m_format, &QComboBox::activated, this, [this](int i) {
        emit command("format", m_format->itemData(i).toString());
    });
    addWidget(m_format);

    m_font->setObjectName("font");
    m_font->setEditable(false);
    connect(m_font, &QComboBox::activated, this, [this](int i) { emit command("font", m_font->itemText(i)); });
    addWidget(m_font);

    m_size->setObjectName("size");
    for (int s = 1; s <= 7; ++s)
        m_size->addItem(QString::number(s));
    m_size->setCurrentIndex(2);
    connect(m_size, &QComboBox::activated, this, [this](int i) { emit command("size", m_size->itemText(i)); });
    addWidget(m_size);
    addSeparator();

    for (const Button &b : kButtons) {
        QAction *a = addAction(QString::fromUtf8(b.glyph));
        a->setObjectName(QString::fromLatin1(b.id));
        const QString id = QString::fromLatin1(b.id);
        connect(a, &QAction::triggered, this, [this, id] { emit command(id, QString()); });
    }
    applyLanguage(HTMLedLanguage());
}

void HTMLedToolBar::applyLanguage(const HTMLedLanguage &language)
{
    for (int i = 0; i < m_format->count(); ++i)
        m_format->setItemText(i, language.text("format." + m_format->itemData(i).toString()));
    m_format->setToolTip(language.text("format"));
    m_font->setToolTip(language.text("font"));
    m_size->setToolTip(language.text("size"));
    for (QAction *a : actions())
        if (!a->objectName().isEmpty())
            a->setToolTip(language.text(a->objectName()));
}
