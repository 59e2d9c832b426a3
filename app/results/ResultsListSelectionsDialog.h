#pragma once

#include <QDialog>

class Ui_ResultsListSelectionsDialog;

// Picks one of the list's selections: 1 select all, 2 deselect all, 3 select
// not printed, 4 select not exported.
class ResultsListSelectionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResultsListSelectionsDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ResultsListSelectionsDialog() override;

public slots:
    void CloseWindow();
    void deselectCheckBoxes(bool);

signals:
    void returnValueChanged(int choice);

private:
    Ui_ResultsListSelectionsDialog *ui;
};
