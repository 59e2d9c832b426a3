#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

class QLabel;
class QPushButton;

// Compacts the results database on the thread it is moved to; a failure is
// kept for the dialog instead of leaving the thread.
class compactorClass : public QObject
{
    Q_OBJECT

public:
    // Empty after a successful compaction.
    QString error() const { return error_; }

public slots:
    void process();

signals:
    void finished();

private:
    QString error_;
};

// Database maintenance: compaction of the results database on a thread of
// its own while a wait message turns.
class DatabaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DatabaseDialog(QWidget *parent = nullptr);

    bool isCompacting() const;

private slots:
    // A press while a compaction runs starts nothing.
    void on_compactDbButton_clicked();

private:
    QLabel *topLabel = nullptr;
    QPushButton *compactDbButton = nullptr;
    QPushButton *closeButton = nullptr;
};
