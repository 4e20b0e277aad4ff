// Every dialog and message box has a dialog's frame: a title bar with a close box, neither
// minimise nor maximise, a size of its own that the reader can't change; and every text keeps
// at least the template's margin from each edge.
#include <QLabel>
#include <QMessageBox>

#include "app/AboutDlg.h"
#include "support/ModalDriver.h"
#include "support/ReaderFixture.h"
#include "view/FeedbackDlg.h"

namespace {

void ExpectDialogFrame(const QWidget& dialog) {
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Without the customize hint the window system adds every button of a window.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "resizable";
}

struct TemplateCase {
    const char* name;
    std::function<CDialog*()> make;
    QPoint margin; // the template's margin, in dialog units
};

void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.name;
}

const TemplateCase kTemplates[] = {
    {"AboutBox", [] { return new CAboutDlg; }, {7, 7}},
    {"FeedbackDialog", [] { return new CFeedbackDlg; }, {14, 14}},
};

class TemplateFrameTest : public ReaderTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateFrameTest, FramedAndEveryTextInsideTheMargin) {
    ASSERT_TRUE(Start());
    std::unique_ptr<CDialog> dialog(GetParam().make());
    QWidget* window = dialog->BuildWindow();
    ASSERT_NE(window, nullptr);
    ExpectDialogFrame(*window);
    const CSize base = CDialog::DialogBaseUnits(8, "MS Sans Serif");
    const QPoint margin(GetParam().margin.x() * base.cx / 4, GetParam().margin.y() * base.cy / 8);
    const QRect inside = window->rect().adjusted(margin.x(), margin.y(), -margin.x(), -margin.y());
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue; // the icon
        const std::string text = label->text().toStdString();
        EXPECT_TRUE(inside.contains(label->geometry())) << text << " reaches into the margin";
        // Tall enough for every line it wraps into: no word is cut off.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text;
    }
    dialog->DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateFrameTest, testing::ValuesIn(kTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

// A responder that shows the real message box.
class RealMessageBoxes : public platform::RecordingResponder {
public:
    int MessageBox(const CString&, UINT) override { return kRunRealDialog; }
};

TEST_F(ReaderTest, MessageBoxIsFramedAsADialog) {
    ASSERT_TRUE(Start());
    RealMessageBoxes real;
    platform::ScopedModalResponder seam(&real);
    ModalsInTurn answers({[](QDialog& box) {
        EXPECT_NE(qobject_cast<QMessageBox*>(&box), nullptr);
        EXPECT_EQ(box.windowTitle(), "Nimbrel");
        ExpectDialogFrame(box);
        box.accept();
    }});
    EXPECT_EQ(AfxMessageBox("Can't open book", MB_ICONWARNING), IDOK);
}

} // namespace
