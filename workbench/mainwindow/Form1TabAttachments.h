#pragma once
#include <QWidget>

class QListWidget;
class moxCommand3;

// Tab 6 "&Anlagen": the files sent along with every message.
class Form1TabAttachments : public QWidget {
    Q_OBJECT
public:
    explicit Form1TabAttachments(QWidget *parent = nullptr);

    QListWidget *lstAttachments;
    moxCommand3 *cmdAttachmentAdd;
    moxCommand3 *Command6;
};
