#pragma once
#include <QHash>
#include <QPointer>
#include <QTabWidget>

// Tab strip whose tabs carry their own pages; tabs count from 1.
class moxTabStrip : public QTabWidget {
    Q_OBJECT
public:
    explicit moxTabStrip(QWidget *parent = nullptr);

    int AddTab(const QString &caption, QWidget *page); // returns the tab's number
    int Tabs() const { return count(); }
    int SelectedTab() const { return currentIndex() + 1; }
    void setSelectedTab(int tab);  // out of range: ignored
    // Where a switch by keyboard enters the page (else at its first control).
    void setKeyboardEntry(QWidget *page, QWidget *control);

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void Click(int tab);  // the selected tab changed

private:
    void stepTab(int step);
    void enterPage(QWidget *page);

    QHash<QWidget *, QPointer<QWidget>> m_entries;
};
