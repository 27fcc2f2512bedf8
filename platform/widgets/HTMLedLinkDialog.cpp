/*
 * Asks for a hyperlink and turns the two fields into one address. The static functions hold the
 * list of types and the joining rule, so both work without a dialog; address() applies the rule to
 * the current fields.
 */
#include "platform/widgets/HTMLedLinkDialog.h"

#include "platform/widgets/HTMLedLanguage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

QStringList HTMLedLinkDialog::types(const QString &otherType)
{
    return {"http://", "https://", "mailto:", "ftp://", "news:", otherType};
}

QString HTMLedLinkDialog::buildAddress(const QString &type, const QString &link, const QString &otherType)
{
    const QString l = link.trimmed();
    // Spaces alone count as no link.
    if (l.isEmpty())
        return {};
    // The comparison ignores case: type "mailto:" with link "info" gives "mailto:info", while
    // "MAILTO:info" stays as typed.
    if (type.isEmpty() || type == otherType || l.startsWith(type, Qt::CaseInsensitive))
        return l;
    return type + l;
}

HTMLedLinkDialog::HTMLedLinkDialog(const HTMLedLanguage &language, QWidget *parent)
    : QDialog(parent), m_type(new QComboBox(this)), m_link(new QLineEdit(this)), m_other(language.text("link.other"))
{
    setObjectName("HTMLedLinkDialog");
    setWindowTitle(language.text("link.title"));
    m_type->setObjectName("linktype");
    // The same m_other string ends the list and goes to buildAddress(), which recognises the entry
    // by its text.
    m_type->addItems(types(m_other));
    m_link->setObjectName("link");
    auto *form = new QFormLayout(this);
    form->addRow(language.text("link.type"), m_type);
    form->addRow(language.text("link.url"), m_link);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    buttons->button(QDialogButtonBox::Ok)->setText(language.text("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(language.text("cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString HTMLedLinkDialog::address() const
{
    return buildAddress(m_type->currentText(), m_link->text(), m_other);
}
