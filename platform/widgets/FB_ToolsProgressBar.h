#pragma once
#include "platform/widgets/xpProgress.h"

namespace FB_Tools {
// The main window's progress bar: value and maximum as for xpProgress.
class ProgressBar : public xpProgress {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr) : xpProgress(parent) {}
};
}
