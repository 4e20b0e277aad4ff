#include "platform/Dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "platform/Modal.h"
#include "platform/Resource.h"
#include "platform/WinApp.h"
#include "platform/WndHost.h"

namespace {

// The dialog's window, painted and keyed by Qt; OK, Enter, Escape and the close box arrive
// at the dialog as commands.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    void accept() override { m_owner->SendMessage(WM_COMMAND, IDOK); }
    void reject() override { m_owner->SendMessage(WM_COMMAND, IDCANCEL); }

private:
    CDialog* m_owner;
};

QFont DialogFont(int pointSize, const char* face) {
    QFont font(QString::fromLocal8Bit(face ? face : ""));
    // Point sizes at 96 dots per inch, rounded as the window system does.
    font.setPixelSize((pointSize * 10 * 96 + 360) / 720);
    return font;
}

} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentOwner(parent) {}

CDialog::~CDialog() = default;

CSize CDialog::DialogBaseUnits(int pointSize, const char* face) {
    const QFontMetrics metrics(DialogFont(pointSize, face));
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((letters / 26 + 1) / 2, metrics.height());
}

QWidget* CDialog::BuildWindow() {
    const platform::DialogResource* resource = platform::FindDialog(m_nIDTemplate);
    if (!resource)
        return nullptr;
    CWnd* owner = m_pParentOwner ? m_pParentOwner : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
    auto* dialog = new DialogWidget(this, owner ? owner->Widget() : nullptr);
    AttachWidget(dialog, owner, m_nIDTemplate);
    dialog->setWindowTitle(QString::fromLocal8Bit(resource->caption));
    dialog->setFont(DialogFont(resource->pointSize, resource->face));
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const CSize base = DialogBaseUnits(resource->pointSize, resource->face);
    auto toPixels = [&](int x, int y, int cx, int cy) {
        return QRect(x * base.cx / 4, y * base.cy / 8, cx * base.cx / 4, cy * base.cy / 8);
    };
    dialog->setFixedSize(toPixels(0, 0, resource->cx, resource->cy).size());
    for (const platform::DialogControl& control : resource->controls) {
        const QRect place = toPixels(control.x, control.y, control.cx, control.cy);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case platform::ControlKind::Icon: {
            auto* icon = new QLabel(dialog);
            const QPixmap picture(QString::fromUtf8(control.text));
            icon->setPixmap(picture.scaled(place.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            widget = icon;
            break;
        }
        case platform::ControlKind::Text: {
            auto* text = new QLabel(QString::fromLocal8Bit(control.text), dialog);
            text->setTextFormat(Qt::PlainText);
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setWordWrap(true);
            widget = text;
            break;
        }
        case platform::ControlKind::PushButton:
        case platform::ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(QString::fromLocal8Bit(control.text), dialog);
            const bool isDefault = control.kind == platform::ControlKind::DefaultPushButton;
            button->setDefault(isDefault);
            button->setAutoDefault(isDefault);
            const UINT id = control.id;
            QObject::connect(button, &QPushButton::clicked, dialog,
                             [this, id] { SendMessage(WM_COMMAND, id); });
            widget = button;
            break;
        }
        }
        widget->setGeometry(place);
    }
    return dialog;
}

int CDialog::DoModal() {
    if (platform::ModalResponder* responder = platform::CurrentModalResponder()) {
        const int answer = responder->Dialog(*this);
        if (answer != platform::ModalResponder::kRunRealDialog)
            return answer;
    }
    auto* dialog = static_cast<QDialog*>(BuildWindow());
    if (!dialog)
        return -1;
    m_nModalResult = IDCANCEL;
    OnInitDialog();
    dialog->exec();
    const int result = m_nModalResult;
    DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

BOOL CDialog::OnInitDialog() {
    DoDataExchange(nullptr);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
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

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    if (auto* dialog = qobject_cast<QDialog*>(m_pWidget))
        dialog->done(result);
}
