#include "platform/widgets/moxText.h"

moxText::moxText(QWidget *parent) : QWidget(parent) {}
moxText::moxText(Style style, QWidget *parent) : QWidget(parent), m_style(style) {}
moxText::~moxText() = default;
void moxText::setStyle(Style s) { m_style = s; }
QString moxText::Text() const { return m_text; }
void moxText::setText(const QString &t) { m_text = t; emit Change(); }
QString moxText::SelText() const { return {}; }
void moxText::setSelText(const QString &t) { m_text += t; emit Change(); }
int moxText::SelStart() const { return 0; }
void moxText::setSelStart(int) {}
int moxText::SelLength() const { return 0; }
void moxText::setSelLength(int) {}
int moxText::ListIndex() const { return -1; }
void moxText::setListIndex(int) {}
void moxText::AddItem(const QString &e) { m_items.append(e); }
int moxText::ListCount() const { return int(m_items.size()); }
QString moxText::List(int i) const { return m_items.value(i); }
void moxText::Clear() { m_items.clear(); }
void moxText::setForeColor(const QColor &c) { m_foreColor = c; }
void moxText::setLocked(bool l) { m_locked = l; }
void moxText::setPasswordMode(bool on) { m_password = on; }
QString moxText::Caption() const { return {}; }
void moxText::setCaption(const QString &) {}
void moxText::setButtonVisible(bool v) { m_buttonVisible = v; }
void moxText::setButtonToolTip(const QString &t) { m_buttonTip = t; }
void moxText::setHistoryKey(const QString &k) { m_historyKey = k; }
void moxText::setHistoryFile(const QString &p) { m_historyFile = p; }
void moxText::rememberText() {}
bool moxText::SaveToFile(const QString &) const { return false; }
bool moxText::LoadFromFile(const QString &) { return false; }
QString moxText::BrowseForFolder(const QString &) { return {}; }
void moxText::setFileFilter(const QString &f) { m_fileFilter = f; }
void moxText::setFileDialogTitle(const QString &t) { m_fileDialogTitle = t; }
bool moxText::FileChosen() const { return false; }
qint64 moxText::WindowNumber() const { return 0; }
bool moxText::eventFilter(QObject *w, QEvent *e) { return QWidget::eventFilter(w, e); }
void moxText::build() {}
QWidget *moxText::editor() const { return nullptr; }
void moxText::loadHistory() {}
void moxText::saveHistory() const {}
void moxText::browseForFile() {}
