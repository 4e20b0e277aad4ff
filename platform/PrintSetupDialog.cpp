/*
 * Lets the reader pick printer, paper, orientation and booklet in widgets, and writes nothing to
 * the printer until OK. The constructor fills the widgets from the printer's present settings; a
 * change of printer then lists that printer's papers anew. The paper box and m_papers are filled
 * together and share their indices, so a box index can be used directly in the vector. On OK the
 * choice goes through ChoosePrinter and ChooseBooklet, which keep it for later jobs; Cancel leaves
 * both printer and stored choice alone.
 */
#include "platform/PrintSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Print.h"

namespace platform {
namespace {
constexpr const char* kTitle = "Print Setup";
// The last entry of the printer list: no printer, a PDF file named when printing.
constexpr const char* kFileEntry = "Print to File (PDF)";

// A group box holding one form row.
QGroupBox* FormGroup(const QString& title, const QString& label, QWidget* field) {
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    // addRow makes the label the field's buddy, so the letter marked with & in the label moves the
    // focus to the field.
    form->addRow(label, field);
    return group;
}
} // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, QWidget* owner)
    : QDialog(owner), m_printer(printer), m_printerBox(new QComboBox), m_paperBox(new QComboBox),
      m_portrait(new QRadioButton(QStringLiteral("P&ortrait"))),
      m_landscape(new QRadioButton(QStringLiteral("L&andscape"))),
      m_orientation(new QGroupBox(QStringLiteral("Orientation"))),
      m_booklet(new QCheckBox(QStringLiteral("&Booklet"))) {
    setWindowTitle(QString::fromLatin1(kTitle));
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printerBox->addItem(name, name);
    // The empty string stored with this entry is what PapersOf and ChoosePrinter take to mean a
    // PDF file.
    m_printerBox->addItem(QString::fromLatin1(kFileEntry), QString());
    const bool onPrinter = printer.outputFormat() == QPrinter::NativeFormat;
    const int current =
        onPrinter ? m_printerBox->findData(printer.printerName()) : m_printerBox->count() - 1;
    // A printer no longer listed gives -1 from findData and falls back to the first entry. With
    // two printers installed the box has three entries, and PDF output selects index 2.
    m_printerBox->setCurrentIndex(current >= 0 ? current : 0);
    // Called by hand because the box's signal is connected only afterwards, so setting the index
    // above listed no papers.
    ListPapers(printer.pageLayout().pageSize());
    QObject::connect(m_printerBox, &QComboBox::currentIndexChanged, this, [this] {
        const int paper = m_paperBox->currentIndex();
        // The conditional yields a copy of the paper, not a reference into m_papers, which
        // ListPapers replaces while it still needs the paper to keep.
        ListPapers(paper >= 0 ? m_papers[static_cast<size_t>(paper)] : QPageSize());
    });
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)
        ->setChecked(true);

    auto* orientationRow = new QHBoxLayout(m_orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    // A booklet is printed on landscape sheets, two pages a side.
    m_booklet->setToolTip(QStringLiteral("Two pages a side on landscape sheets, in the order "
                                         "for folding and stapling in the middle"));
    m_booklet->setAccessibleName(QStringLiteral("Booklet"));
    QObject::connect(m_booklet, &QCheckBox::toggled, this, [this](bool booklet) {
        if (booklet)
            m_landscape->setChecked(true);
        // Unticking the booklet enables the choice again but leaves landscape checked.
        m_orientation->setEnabled(!booklet);
    });
    // Set after the connection above, so that a remembered booklet also checks landscape and
    // disables the orientation group.
    m_booklet->setChecked(BookletChosen());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FormGroup(QStringLiteral("Printer"), QStringLiteral("&Name:"), m_printerBox));
    layout->addWidget(FormGroup(QStringLiteral("Paper"), QStringLiteral("Si&ze:"), m_paperBox));
    layout->addWidget(m_orientation);
    layout->addWidget(m_booklet);
    layout->addWidget(buttons);
}

QString PrintSetupDialog::ChosenPrinter() const {
    return m_printerBox->currentData().toString();
}

void PrintSetupDialog::ListPapers(const QPageSize& keep) {
    m_papers = PapersOf(ChosenPrinter());
    m_paperBox->clear();
    int chosen = 0; // the printer's default comes first
    for (size_t i = 0; i < m_papers.size(); ++i) {
        m_paperBox->addItem(m_papers[i].name());
        // An equivalent paper has the same size, perhaps under another key. If index 2 is
        // equivalent and index 4 also has the same key, the choice moves from 2 to 4; one at 5
        // that is merely equivalent doesn't replace it.
        if (keep.isValid() && m_papers[i].isEquivalentTo(keep) &&
            (chosen == 0 || m_papers[i].key() == keep.key()))
            chosen = static_cast<int>(i);
    }
    m_paperBox->setCurrentIndex(m_papers.empty() ? -1 : chosen);
}

void PrintSetupDialog::accept() {
    const int paper = m_paperBox->currentIndex();
    // With no paper selected an invalid size is passed, which ends as the printer's default paper.
    // The choice is stored before QDialog::accept closes the dialog, so it is in place when exec
    // returns.
    ChoosePrinter(m_printer, ChosenPrinter(),
                  paper >= 0 ? m_papers[static_cast<size_t>(paper)] : QPageSize(),
                  m_landscape->isChecked());
    ChooseBooklet(m_booklet->isChecked());
    QDialog::accept();
}

} // namespace platform
