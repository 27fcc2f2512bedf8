#include "platform/widgets/HTMLedToolBar.h"

#include "platform/widgets/HTMLedLanguage.h"
#include "platform/widgets/HTMLedToolIcon.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QFontComboBox>

namespace {
// Button ids from left to right; the hyperlink button stands seventh from the
// right. Each shows a drawn picture (glyphs of symbol fonts are often missing and
// would show as empty boxes); the caption is its tooltip.
constexpr const char *kButtons[] = {
    "bold",       "italic",      "underline",  "forecolor",    "orderedlist", "unorderedlist", "outdent",
    "indent",     "alignleft",   "aligncenter", "alignright",  "alignjustify", "hyperlink",    "image",
    "table",      "rule",        "undo",       "redo",         "removeformat",
};
const char *kFormats[] = {"p", "h1", "h2", "h3", "h4", "pre"};
}

QStringList HTMLedToolBar::buttonIds()
{
    QStringList ids;
    for (const char *id : kButtons)
        ids << QString::fromLatin1(id);
    return ids;
}

// The lists get a row of their own: in one row with them, the buttons at the
// right would go into the overflow menu at the main window's width.
HTMLedToolBar::HTMLedToolBar(QWidget *parent)
    : QToolBar(parent), m_lists(new QToolBar(this)), m_format(new QComboBox(m_lists)),
      m_font(new QFontComboBox(m_lists)), m_size(new QComboBox(m_lists))
{
    setObjectName("HTMLedToolBar");
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_lists->setObjectName("HTMLedListBar");
    m_lists->setMovable(false);
    m_lists->setFloatable(false);

    m_format->setObjectName("format");
    for (const char *f : kFormats)
        m_format->addItem(QString(), QString::fromLatin1(f));
    connect(m_format, &QComboBox::activated, this, [this](int i) {
        emit command("format", m_format->itemData(i).toString());
    });
    m_lists->addWidget(m_format);

    m_font->setObjectName("font");
    m_font->setEditable(false);
    connect(m_font, &QComboBox::activated, this, [this](int i) { emit command("font", m_font->itemText(i)); });
    m_lists->addWidget(m_font);

    m_size->setObjectName("size");
    for (int s = 1; s <= 7; ++s)
        m_size->addItem(QString::number(s));
    m_size->setCurrentIndex(2);
    connect(m_size, &QComboBox::activated, this, [this](int i) { emit command("size", m_size->itemText(i)); });
    m_lists->addWidget(m_size);

    for (const char *name : kButtons) {
        const QString id = QString::fromLatin1(name);
        QAction *a = addAction(HTMLedToolIcon::icon(id), id);
        a->setObjectName(id);
        connect(a, &QAction::triggered, this, [this, id] { emit command(id, QString()); });
        // A tool bar keeps its buttons out of the Tab order; the editor's take part.
        if (QWidget *button = widgetForAction(a))
            button->setFocusPolicy(Qt::TabFocus);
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
    // A list is announced by its current entry and by the caption beside it it
    // is labelled by; these lists show none, so each gets a hidden one.
    for (const auto &[list, key] : {std::pair<QComboBox *, const char *>{m_format, "format"},
                                    {m_font, "font"}, {m_size, "size"}}) {
        list->setAccessibleName(language.text(key));
        auto *caption = m_lists->findChild<QLabel *>(QString::fromLatin1(key) + QStringLiteral("Caption"),
                                                     Qt::FindDirectChildrenOnly);
        if (!caption) {
            caption = new QLabel(m_lists);
            caption->setObjectName(QString::fromLatin1(key) + QStringLiteral("Caption"));
            caption->hide();
            caption->setBuddy(list);
        }
        caption->setText(language.text(key));
    }
    for (QAction *a : actions())
        if (!a->objectName().isEmpty()) {
            // The text shows in the overflow menu of a narrow tool bar.
            a->setText(language.text(a->objectName()));
            a->setToolTip(language.text(a->objectName()));
        }
}
