/*
 * Fills the box from one string, as HTML or plain text by Qt's guess.
 */
#include "platform/widgets/RichTextBox.h"

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

void RichTextBox::setTextRTF(const QString &richText)
{
    if (Qt::mightBeRichText(richText))
        setHtml(richText);
    else
        setPlainText(richText);
}
