/*
 * Turns a dialog template into a Qt window, runs it modally and moves data between its controls
 * and the program's variables. DoModal has BuildWindow make the window and its controls, lets
 * OnInitDialog fill them, runs the window and returns m_nModalResult. While it runs, buttons,
 * check boxes, Enter, Escape and the close box become WM_COMMAND messages; OnCommand passes them
 * to handlers or to OnOK and OnCancel, which finish through EndDialog. The wrapper objects in
 * m_items live only from building until DoModal has destroyed the window, so control values must
 * be read before then.
 */
#include "platform/Dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimerEvent>

#include "platform/ChoiceBoxes.h"
#include "platform/ListCtrl.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/ModalWindow.h"
#include "platform/QtText.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/WndHost.h"

using platform::ToQt;

namespace {

// The dialog's window, painted and keyed by Qt; OK, Enter, Escape and the close box arrive
// at the dialog as commands.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    // Neither override calls QDialog's own version, so the window stays open until a command
    // handler reaches EndDialog. That lets OnOK refuse to close.
    void accept() override { m_owner->SendMessage(WM_COMMAND, IDOK); }
    void reject() override { m_owner->SendMessage(WM_COMMAND, IDCANCEL); }

protected:
    // The dialog's own timers (SetTimer) arrive as WM_TIMER.
    void timerEvent(QTimerEvent* event) override {
        if (!m_owner->TimerFired(event->timerId()))
            QDialog::timerEvent(event);
    }

private:
    CDialog* m_owner;
};

// Adding 360, half the divisor, rounds to the nearest pixel: 8 points give 8040 / 720 = 11, and 9
// points give 12. A pixel size keeps the font independent of the screen's resolution.
QFont DialogFont(int pointSize, const char* face) {
    QFont font(ToQt(face));
    // Point sizes at 96 dots per inch, rounded as the window system does.
    font.setPixelSize((pointSize * 10 * 96 + 360) / 720);
    return font;
}

// A multi-line edit box. Without ES_WANTRETURN, Enter goes on to the dialog, which presses its
// default button, and Ctrl+Enter breaks the line. The break is the platform's line end, "\n".
class DialogEdit : public QPlainTextEdit {
public:
    DialogEdit(DWORD style, QWidget* parent)
        : QPlainTextEdit(parent), m_wantReturn((style & ES_WANTRETURN) != 0) {
        // By default the Tab key would be typed into the text, and the keyboard could not leave
        // the box with it.
        setTabChangesFocus(true);
        // With ES_AUTOHSCROLL a long line runs on past the edge; otherwise it wraps, and a word
        // wider than the box is broken.
        if (style & ES_AUTOHSCROLL) {
            setLineWrapMode(QPlainTextEdit::NoWrap);
        } else {
            setLineWrapMode(QPlainTextEdit::WidgetWidth);
            setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
        // The Qt widget has a frame from the start, so the style decides whether it is taken away.
        if (!(style & WS_BORDER))
            setFrameShape(QFrame::NoFrame);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !m_wantReturn) {
            // An ignored key event goes on to the parent widget, and so reaches QDialog, which
            // presses the default button.
            if (event->modifiers() & Qt::ControlModifier)
                insertPlainText(QStringLiteral("\n"));
            else
                event->ignore();
            // The base class must not see this key: it would insert a line break of its own.
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // Tabbing into an edit box selects its text, so that typing replaces it.
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        // A mouse click has another focus reason, so it leaves the caret where the user clicked.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }

private:
    // True when Enter breaks the line here instead of going to the dialog.
    bool m_wantReturn;
};

// A one-line edit box: tabbing into it selects its text, and Enter presses the default button.
class DialogLine : public QLineEdit {
public:
    explicit DialogLine(QWidget* parent) : QLineEdit(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
};

// A label's text as assistive technology reads it: without the "&" that marks its key.
QString WithoutMnemonic(QString text) {
    // Each "&" is dropped and the character after it kept, so "&Name" becomes "Name" and "Save &&
    // &Close" becomes "Save & Close".
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return text.replace(mark, QStringLiteral("\\1"));
}

// The items that are objects of their own class, kept by the dialog as it makes them.
bool MakesItsOwnItem(const platform::DialogControl& control) {
    using platform::ControlKind;
    // CreateControl already puts these kinds into m_items; BuildWindow asks here so as not to add
    // a second item with the same id.
    return control.kind == ControlKind::List || control.kind == ControlKind::ComboBox ||
           control.kind == ControlKind::ListBox;
}

bool IsLabel(const platform::DialogControl& control) {
    // A null text counts as empty, because a string_view must not be built from a null pointer.
    return control.kind == platform::ControlKind::Text && !(control.style & SS_NOPREFIX) &&
           std::string_view(control.text ? control.text : "").find('&') != std::string_view::npos;
}

// An item of a dialog that the program can address by its id.
class DialogItem : public CWnd {
public:
    DialogItem(QWidget* widget, CWnd* dialog, UINT id) { AttachWidget(widget, dialog, id); }
};

// The template's margin, in dialog units: how far its items keep from the dialog's left and top
// edges at least. The right and bottom edges keep the same.
QPoint TemplateMargin(const platform::DialogResource& resource) {
    // Starting from the dialog's full size lets any item inside it lower the value. Items at (7,
    // 9) and (60, 5) give the margin (7, 5).
    QPoint margin(resource.cx, resource.cy);
    for (const platform::DialogControl& control : resource.controls)
        margin = QPoint(std::min(margin.x(), control.x), std::min(margin.y(), control.y));
    return margin;
}

// The template's sizes were made for another system's font; where our font needs more room, a
// text grows to the right up to the dialog's margin, then downwards, the dialog with it, rather
// than lose words or touch the border.
void FitTextInDialog(QLabel* label, QWidget* dialog, const QMargins& margin) {
    QRect place = label->geometry();
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    // The room from the text's left edge to the right margin. In a dialog 300 wide with a margin
    // of 10, a text at 20 may grow to 270. The outer max below keeps a text that is already wider
    // from shrinking.
    const int widest = dialog->width() - margin.right() - place.x();
    if (oneLine > place.width())
        place.setWidth(std::max(place.width(), std::min(oneLine, widest)));
    // Measured at the new width, so that lines are added only for what still does not fit
    // sideways.
    const int needed = label->heightForWidth(place.width());
    if (needed > place.height())
        place.setHeight(needed);
    label->setGeometry(place);
    // QRect::bottom() is the last row inside, hence the 1. A text whose bottom is 109 in a dialog
    // 115 high leaves 5 rows; with a margin of 10 the dialog grows to 120.
    if (dialog->height() - place.bottom() - 1 < margin.bottom())
        dialog->setFixedHeight(place.bottom() + 1 + margin.bottom());
}

} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId), m_pParentOwner(parent) {}

CDialog::~CDialog() = default;

// The width is the mean of the 52 letters, rounded to the nearest pixel: a total of 338 gives 338
// / 26 = 13 and (13 + 1) / 2 = 7. A horizontal dialog unit is a quarter of this width, a vertical
// one an eighth of the height.
CSize CDialog::DialogBaseUnits(int pointSize, const char* face) {
    const QFontMetrics metrics(DialogFont(pointSize, face));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((letters / 26 + 1) / 2, metrics.height());
}

// Returns null when there is no such template, which DoModal reports as -1. The window is not
// shown here.
QWidget* CDialog::BuildWindow() {
    const platform::DialogResource* resource = platform::FindDialog(m_nIDTemplate);
    if (!resource)
        return nullptr;
    // Without a parent of its own the dialog belongs to the application's main window, if there is
    // one.
    CWnd* owner =
        m_pParentOwner ? m_pParentOwner : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    auto* dialog = new DialogWidget(this, owner ? owner->Widget() : nullptr);
    AttachWidget(dialog, owner, m_nIDTemplate);
    dialog->setWindowTitle(ToQt(resource->caption));
    // The controls inherit this font, and FitTextInDialog measures with it, so it has to be set
    // before they are made.
    dialog->setFont(DialogFont(resource->pointSize, resource->face));
    platform::GiveDialogFrame(*dialog);
    const CSize base = DialogBaseUnits(resource->pointSize, resource->face);
    // Multiplying before dividing keeps the precision; the remainder is dropped. With base units
    // of 6 by 13, a button of 50 by 14 units becomes 75 by 22 pixels.
    auto toPixels = [&](int x, int y, int cx, int cy) {
        return QRect(x * base.cx / 4, y * base.cy / 8, cx * base.cx / 4, cy * base.cy / 8);
    };
    dialog->setFixedSize(toPixels(0, 0, resource->cx, resource->cy).size());
    const QPoint units = TemplateMargin(*resource);
    const QPoint inset = toPixels(units.x(), units.y(), 0, 0).topLeft();
    const QMargins margin(inset.x(), inset.y(), inset.x(), inset.y());
    m_items.clear();
    QLabel* label = nullptr; // the label of the item that comes next
    // Made in the template's order, which is also the tab order.
    for (const platform::DialogControl& control : resource->controls) {
        const QRect place = toPixels(control.x, control.y, control.cx, control.cy);
        QWidget* widget = CreateControl(control, place.size(), dialog);
        // FitTextInDialog reads this geometry and may enlarge it, so the template's place is set
        // first.
        widget->setGeometry(place);
        if (control.kind == platform::ControlKind::Text)
            FitTextInDialog(static_cast<QLabel*>(widget), dialog, margin);
        const bool disabled = (control.style & WS_DISABLED) != 0;
        widget->setEnabled(!disabled);
        // A label goes with the next control that is not a label itself, so the template must list
        // it directly before its field. As its buddy, the field gets the focus from the label's
        // key; it also lends the label its enabled state and takes its text as accessible name.
        if (label && !IsLabel(control)) {
            label->setBuddy(widget);
            label->setEnabled(!disabled);
            widget->setAccessibleName(WithoutMnemonic(label->text()));
            label = nullptr;
        }
        if (IsLabel(control))
            label = static_cast<QLabel*>(widget);
        // Items with the id 0 or IDC_STATIC cannot be told apart by id, so they get no wrapper.
        if (control.id != 0 && control.id != platform::IDC_STATIC && !MakesItsOwnItem(control))
            m_items.push_back(std::make_unique<DialogItem>(widget, this, control.id));
    }
    return dialog;
}

// Makes the Qt widget for one template entry as a child of the dialog; BuildWindow places it
// afterwards. For lists, combo boxes and list boxes it also stores the owning object in m_items.
QWidget* CDialog::CreateControl(const platform::DialogControl& control, const QSize& size,
                                QWidget* dialog) {
    const QString text = ToQt(control.text);
    // FocusFirstTabStop recognises a tab stop by StrongFocus, so this choice also decides where
    // the focus starts.
    const Qt::FocusPolicy focus = (control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    switch (control.kind) {
    case platform::ControlKind::Icon: {
        auto* icon = new QLabel(dialog);
        // For an icon the template's text is the file name of the picture, which is scaled to the
        // control without distortion.
        const QPixmap picture(QString::fromUtf8(control.text));
        icon->setPixmap(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return icon;
    }
    case platform::ControlKind::Text: {
        auto* label = new QLabel(text, dialog);
        // Otherwise Qt would guess the format, and a text that looks like markup would be rendered
        // as such.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Wrapping is what lets FitTextInDialog gain room by adding lines.
        label->setWordWrap(true);
        return label;
    }
    case platform::ControlKind::Edit: {
        if (!(control.style & ES_MULTILINE)) {
            auto* line = new DialogLine(dialog);
            line->setText(text);
            line->setFocusPolicy(focus);
            return line;
        }
        auto* edit = new DialogEdit(control.style, dialog);
        edit->setPlainText(text);
        edit->setFocusPolicy(focus);
        return edit;
    }
    case platform::ControlKind::List: {
        auto list = std::make_unique<CListCtrl>();
        QWidget* widget = list->CreateInDialog(dialog, this, control.id);
        m_items.push_back(std::move(list));
        return widget;
    }
    case platform::ControlKind::Frame: {
        auto* frame = new QFrame(dialog);
        frame->setFrameShape(QFrame::Box);
        return frame;
    }
    case platform::ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, dialog);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case platform::ControlKind::CheckBox: {
        auto* check = new QCheckBox(text, dialog);
        check->setAccessibleName(WithoutMnemonic(text));
        check->setFocusPolicy(focus);
        const UINT id = control.id;
        // The clicked signal comes from the user and not from setChecked, so CheckDlgButton sends
        // no command. The id is copied because the handler runs long after this call, and the
        // connection ends with the dialog.
        QObject::connect(check, &QCheckBox::clicked, dialog,
                         [this, id] { SendMessage(WM_COMMAND, id); });
        return check;
    }
    case platform::ControlKind::ComboBox: {
        auto box = std::make_unique<CComboBox>();
        QWidget* widget = box->CreateInDialog(dialog, this, control.id);
        widget->setFocusPolicy(focus);
        m_items.push_back(std::move(box));
        return widget;
    }
    case platform::ControlKind::ListBox: {
        auto box = std::make_unique<CListBox>();
        QWidget* widget = box->CreateInDialog(dialog, this, control.id);
        widget->setFocusPolicy(focus);
        m_items.push_back(std::move(box));
        return widget;
    }
    case platform::ControlKind::PushButton:
    case platform::ControlKind::DefaultPushButton:
        break;
    }
    auto* button = new QPushButton(text, dialog);
    button->setAccessibleName(WithoutMnemonic(text));
    const bool isDefault = control.kind == platform::ControlKind::DefaultPushButton;
    button->setDefault(isDefault);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter from the template's default button.
    button->setAutoDefault(isDefault);
    button->setFocusPolicy(focus);
    const UINT id = control.id;
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [this, id] { SendMessage(WM_COMMAND, id); });
    return button;
}

// Returns IDCANCEL when unattended, a responder's answer if it gives one, -1 without a template,
// and otherwise the value given to EndDialog. In the first two cases no window is built here.
int CDialog::DoModal() {
    if (platform::IsUnattended())
        return IDCANCEL;
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        const int answer = responder->Dialog(*this);
        if (answer != platform::ModalResponder::kRunRealDialog)
            return answer;
    }
    auto* dialog = static_cast<QDialog*>(BuildWindow());
    if (!dialog)
        return -1;
    // Stands if the window closes without EndDialog. It is set before OnInitDialog so that a
    // result given there is not overwritten.
    m_nModalResult = IDCANCEL;
    // FALSE from OnInitDialog means that it has placed the focus itself.
    if (OnInitDialog())
        FocusFirstTabStop();
    platform::RunModal(*dialog);
    const int result = m_nModalResult;
    DestroyWindow();
    m_items.clear();
    // Deletions requested with deleteLater wait for the event loop; this carries out the pending
    // ones before the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

void CDialog::FocusFirstTabStop() {
    // Direct children come in the order of creation, which is the template's, and the inner
    // widgets of a compound control are left out.
    for (QWidget* item : m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (item->focusPolicy() != Qt::StrongFocus || !item->isEnabled())
            continue;
        // The Tab reason makes the edit boxes select their text, as if the user had tabbed in.
        item->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(item))
            edit->selectAll();
        return;
    }
}

// FALSE fills the controls from the variables, TRUE reads the controls back into them. Both
// directions run the same DoDataExchange.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// A dialog with data overrides this with one DDX_ call per value; the exchange object carries the
// direction.
void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}
// No UpdateData here, so the variables keep the values they had before.
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    // Handlers come first, so one for IDOK or IDCANCEL takes the place of OnOK or OnCancel.
    if (OnCmdMsg(id, CN_COMMAND, nullptr))
        return TRUE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Calls done() because accept() and reject() are overridden to send commands and would lead back
// here. Without a window only the result is recorded.
void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    if (auto* dialog = qobject_cast<QDialog*>(m_pWidget))
        dialog->done(result);
}

// Any state but BST_UNCHECKED sets the mark. An unknown id, or an item that is not a check box, is
// ignored; IsDlgButtonChecked reports such an item as unchecked.
void CDialog::CheckDlgButton(int id, UINT check) {
    CWnd* item = GetDlgItem(id);
    if (auto* box = item ? qobject_cast<QCheckBox*>(item->Widget()) : nullptr)
        box->setChecked(check != BST_UNCHECKED);
}

UINT CDialog::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    const auto* box = item ? qobject_cast<const QCheckBox*>(item->Widget()) : nullptr;
    return box && box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// If the item is not found, `value` stays as it is in either direction.
void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    CWnd* item = exchange && exchange->m_pDlgWnd ? exchange->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!item)
        return;
    if (exchange->m_bSaveAndValidate)
        value = item->GetWindowText();
    else
        item->SetWindowText(value.GetString());
}
