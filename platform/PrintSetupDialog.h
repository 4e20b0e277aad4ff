#pragma once
// For the platform only: the Print Setup dialog, which chooses the printer, its paper and the
// orientation together.

#include <QDialog>
#include <QPageSize>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPrinter;
class QRadioButton;

namespace platform {

class PrintSetupDialog : public QDialog {
public:
    // Shows what `printer` is set to; OK sets it to the choice and remembers it for the run.
    PrintSetupDialog(QPrinter& printer, QWidget* owner);

    void accept() override;

private:
    // Lists the papers of the printer chosen, keeping `keep` chosen where that printer has it.
    void ListPapers(const QPageSize& keep);
    QString ChosenPrinter() const;

    QPrinter& m_printer;
    QComboBox* m_printerBox;
    QComboBox* m_paperBox;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QGroupBox* m_orientation;
    // Two pages a side on landscape sheets, in the order for folding in the middle.
    QCheckBox* m_booklet;
    std::vector<QPageSize> m_papers;
};

} // namespace platform
