#pragma once
#include <QWidget>

class QProgressBar;

// Progress bar that keeps fractional values: Value reads back exactly as set.
class xpProgress : public QWidget {
    Q_OBJECT
public:
    explicit xpProgress(QWidget *parent = nullptr);

    double Value() const { return m_value; }
    void setValue(double value);
    double Max() const { return m_max; }
    void setMax(double max);
    double Min() const { return m_min; }
    void setMin(double min);
    // Filled share shown, 0..1000.
    int shownPerMille() const;

private:
    void show_();
    QProgressBar *m_bar;
    double m_value = 0;
    double m_min = 0;
    double m_max = 100;
};
