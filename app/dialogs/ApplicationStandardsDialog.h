#pragma once

#include <QDialog>

#include <initializer_list>

namespace Ui {
class ApplicationStandardsDialog;
}

// The application standard the decoded data is checked against: GS1,
// MIL-STD-130, a pass grade or HIBC, exactly one at a time, with its options.
// Unchoosing the chosen one falls back to the pass grade "N/A".
class ApplicationStandardsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ApplicationStandardsDialog(QWidget *parent = nullptr);
    ~ApplicationStandardsDialog() override;

public slots:
    void save();
    void onGs1Checked(bool checked);
    void onGs1GroupBoxChecked(bool checked);
    void onMilChecked(bool checked);
    void onPassGradeChecked(bool checked);
    void onHibcChecked(bool checked);

private:
    void initSelections();
    void initPassGradeOpts();
    void initGs1StdOpts();
    void initMilStdOpts();
    void setDefaultSelection();
    // A standard's control was ticked or unticked: unticked, the pass grade
    // "N/A" takes over when nothing else is chosen (false); ticked, the other
    // standards' controls are unticked, disabled and enabled as given (true).
    bool choose(bool checked, std::initializer_list<QWidget *> unchecked, std::initializer_list<QWidget *> disabled,
                std::initializer_list<QWidget *> enabled);

    Ui::ApplicationStandardsDialog *ui;
};
