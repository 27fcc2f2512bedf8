#include "platform/widgets/moxDataGridDelegate.h"
#include "platform/widgets/PasswordEcho.h"

#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridColumn.h"

#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QValidator>

#include <limits>

namespace {
// Refuses input that adds one of the given characters. Those the cell already
// held (a lone LF from an old file, say) may stay, so the cell remains editable.
// The grid's text check, when set, refuses with a hint under the editor.
class RefusingValidator : public QValidator {
public:
    RefusingValidator(const QString &refused, moxDataGrid::TextCheck check, int column, QWidget *editor)
        : QValidator(editor), m_refused(refused), m_check(std::move(check)), m_column(column), m_editor(editor)
    {
    }
    void setOriginal(const QString &text) { m_original = text; }
    State validate(QString &input, int &) const override
    {
        for (QChar c : m_refused)
            if (input.count(c) > m_original.count(c))
                return Invalid;
        // A cell that already fails the check (never the case for the program's
        // own lists) stays editable.
        if (m_check && m_check(m_column, m_original).isEmpty()) {
            if (const QString hint = m_check(m_column, input); !hint.isEmpty()) {
                QToolTip::showText(m_editor->mapToGlobal(QPoint(0, m_editor->height())), hint, m_editor);
                return Invalid;
            }
        }
        return Acceptable;
    }

private:
    QString m_refused;
    moxDataGrid::TextCheck m_check;
    int m_column;
    QWidget *m_editor;  // the validator's parent
    QString m_original;
};

RefusingValidator *refusingValidatorOf(QWidget *editor)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        line = combo->lineEdit();
    // Null when no characters are refused, as no validator is set then. The const_cast is needed
    // because validator() returns a const pointer and setOriginal() changes the object.
    return line ? dynamic_cast<RefusingValidator *>(const_cast<QValidator *>(line->validator())) : nullptr;
}
}

moxDataGridDelegate::moxDataGridDelegate(moxDataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QString moxDataGridDelegate::withoutRefused(const QString &text, const QString &refused, const QString &original)
{
    if (refused.isEmpty())
        return text;
    // Each refused character may appear as often as the cell held it before.
    QHash<QChar, qsizetype> allowed;
    for (QChar c : refused)
        allowed[c] = original.count(c);
    QString out;
    out.reserve(text.size());
    // The leftmost occurrences use up the allowance: with ";" refused and one in the original,
    // "a;b;c" becomes "a;bc".
    for (QChar c : text) {
        if (refused.contains(c)) {
            if (allowed[c] <= 0)
                continue;
            --allowed[c];
        }
        out += c;
    }
    return out;
}

QWidget *moxDataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    const QStringList choices = m_grid->beginEdit(index.row() + 1, index.column() + 1);
    const moxDataGridColumn *col = m_grid->ColumnItem(index.column() + 1);
    const int kind = col ? col->KindFlags() : 0;
    const QString refused = m_grid->refusedCharacters();
    const moxDataGrid::TextCheck check = m_grid->textCheck();
    const bool validated = !refused.isEmpty() || check;
    QWidget *editor = nullptr;
    if (!choices.isEmpty()) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(choices);
        if (validated)
            combo->lineEdit()->setValidator(new RefusingValidator(refused, check, index.column() + 1, combo));
        editor = combo;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        if (kind & moxDataGrid::KindMasked) {
            line->setEchoMode(QLineEdit::Password);
            usePasswordStars(line);
        }
        if (validated)
            line->setValidator(new RefusingValidator(refused, check, index.column() + 1, line));
        editor = line;
    }
    editor->setObjectName("celleditor");
    return editor;
}

void moxDataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // A line editor cuts text at its maximum length (32767 by default); closing
    // it would then shorten the cell.
    QLineEdit *line = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        line = combo->lineEdit();
    if (line)
        line->setMaxLength(std::numeric_limits<int>::max());
    // Needed before the user types: against an empty original, edits that leave an old refused
    // character in place would be Invalid.
    if (RefusingValidator *validator = refusingValidatorOf(editor))
        validator->setOriginal(text);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setEditText(text);
    else if (line)
        line->setText(text);
    // With the old text selected, the key that opened the editor replaces it.
    if (line && m_grid->openedByTyping())
        line->selectAll();
}

void moxDataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        text = line->text();
    else
        return;
    text = withoutRefused(text, m_grid->refusedCharacters(), index.data(Qt::EditRole).toString());
    // Text that slipped by the editor's check is no edit either.
    const QString original = index.data(Qt::EditRole).toString();
    if (const moxDataGrid::TextCheck check = m_grid->textCheck();
        check && !check(index.column() + 1, text).isEmpty() && check(index.column() + 1, original).isEmpty())
        return;
    // An editor closed without a change is no edit.
    if (text == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

void moxDataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_HasFocus) || m_grid->currentIndex() != index)
        return;
    painter->save();
    QPen pen(option.palette.color(QPalette::Active, QPalette::Text), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A pen of width 2 straddles its path, so pulling the rectangle in by 1 keeps the frame inside
    // the cell.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

void moxDataGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::destroyEditor(editor, index);
    // Pairs with beginEdit() in createEditor(), for committed and cancelled edits alike.
    m_grid->endEdit();
}

bool moxDataGridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // False from keyPressed() means swallowed; returning true keeps the key from the editor and
    // from the base class, which would act on Enter, Tab and Escape.
    if (event->type() == QEvent::KeyPress && !m_grid->keyPressed(static_cast<QKeyEvent *>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(editor, event);
}
