/*
 * Runs a scan over the reading view's choices and turns switch keys and timer ticks into page
 * commands or speech. Presses and ticks both go to the scanner, and its outcome goes through one
 * handler: a move is shown and spoken, a choice is carried out and the scan starts again. The list
 * of choices is rebuilt at each restart and the scanner's item is an index into it, so the two
 * have to change together. Load builds the scanner from the stored settings and has to run before
 * the settings take effect.
 */
#include "view/SwitchAccess.h"

#include <algorithm>

#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "res/SettingsEntries.h"

namespace {
// The one switch's timer; the view's turn timer for reading along is 1.
constexpr UINT kScanTimer = 3;

scan::Millis Now() {
    return scan::SteadyMilliseconds();
}

int ReadInt(const settings::IntEntry& entry) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(entry.section, entry.name, entry.byDefault) : entry.byDefault;
}
} // namespace

CSwitchAccess::CSwitchAccess(CView& window, ReadAloudHost& host, CReadAloud& voice)
    : m_window(window), m_host(host), m_voice(voice) {}

bool CSwitchAccess::Load() {
    using settings::kSwitchKeys;
    CWinApp* app = AfxGetApp();
    const CString keys =
        app ? app->GetProfileString(kSwitchKeys.section, kSwitchKeys.name, kSwitchKeys.byDefault)
            : CString(kSwitchKeys.byDefault);
    m_settings =
        scan::ReadSwitchSettings(ReadInt(settings::kSwitchAccess), ReadInt(settings::kScanTime),
                                 keys.str(), ReadInt(settings::kSwitchIgnoreRepeats));
    m_scanner = scan::Scanner(m_settings.switches, m_settings.scanTime, m_settings.ignoreRepeats);
    // Read needs the engine, which is looked for once it is first asked to speak.
    if (On())
        m_voice.OpenSpeech();
    // Runs with switch access off too, so that the choices belong to the new scanner and a timer
    // left from earlier settings is stopped when there is no deadline.
    Restart(Now());
    return On();
}

void CSwitchAccess::Restart(scan::Millis now) {
    const Book* book = m_host.ShownBook();
    const bool loaded = book && !book->m_bNoBook;
    // A loaded book with no page at the shown index is on its title page; having no book counts
    // the same.
    const bool titlePage = !loaded || !book->PageAt(m_host.ShownPageIndex());
    const bool listening = m_listening && m_listening();
    m_choices =
        scan::ReadingChoices(titlePage, loaded && !listening && m_voice.Speech().IsAvailable());
    const int count = static_cast<int>(m_choices.size());
    // The choices form a single group, so the scanner gets a list of one count.
    m_scanner.Start(std::span<const int>(&count, 1), false, 0, now);
    ArmTimer(now);
}

void CSwitchAccess::PageShown() {
    if (!On())
        return;
    Restart(Now());
    // A click on Prev leaves it the focus, where Space would press it: the switches' keys go
    // to the page.
    m_window.SetFocus();
}

void CSwitchAccess::ChoicesChanged() {
    if (!On())
        return;
    Restart(Now());
    m_window.InvalidateRect(nullptr, TRUE);
}

void CSwitchAccess::Pause() {
    m_window.KillTimer(kScanTimer);
}

std::optional<scan::Choice> CSwitchAccess::Marked() const {
    const std::optional<scan::Place> place = m_scanner.Current();
    // The item is checked against the list before it is used as an index into it.
    if (!place || place->item >= static_cast<int>(m_choices.size()))
        return std::nullopt;
    return m_choices[static_cast<size_t>(place->item)];
}

bool CSwitchAccess::OnKey(UINT key, UINT flags) {
    const int which = On() ? scan::SwitchOf(m_settings.keys, key) : 0;
    if (!which)
        return false;
    // A repeat is still reported as taken, so that the caller does not handle the held switch as
    // an ordinary key.
    if (flags & KF_REPEAT)
        return true;
    Acted(m_scanner.Press(which, Now()));
    return true;
}

void CSwitchAccess::OnTimer(UINT id) {
    if (id != kScanTimer)
        return;
    const scan::Millis now = Now();
    // A timer may come a little early: the scan then waits for the rest.
    Acted(m_scanner.Tick(now));
    // The deadline moves with the scan, so the timer is set again after each tick; the same id
    // replaces the timer already running.
    ArmTimer(now);
}

void CSwitchAccess::Acted(scan::Outcome outcome) {
    if (outcome == scan::Outcome::Moved) {
        PresentMove();
    } else if (outcome == scan::Outcome::Chosen) {
        // Copied out before it is carried out: SendMessage returns only once the command has been
        // handled, and a page shown meanwhile rebuilds m_choices.
        const scan::Choice chosen = m_choices[static_cast<size_t>(m_scanner.Chosen())];
        Choose(chosen);
        // Next and Prev show a page, which starts the scan again; Read stays on the page.
        Restart(Now());
        m_window.InvalidateRect(nullptr, TRUE);
    }
}

void CSwitchAccess::Choose(scan::Choice choice) {
    if (choice == scan::Choice::Read) {
        m_voice.ReadPage();
        return;
    }
    const UINT command = choice == scan::Choice::Next ? IDC_NEXT : IDC_PREV;
    // A view without a frame gets the command itself.
    CWnd* target = m_window.GetParentFrame();
    (target ? target : &m_window)->SendMessage(WM_COMMAND, command);
}

void CSwitchAccess::PresentMove() {
    m_window.InvalidateRect(nullptr, TRUE);
    if (const std::optional<scan::Choice> marked = Marked()) {
        const char* name = scan::ChoiceName(*marked);
        m_window.PresentToScreenReader(name, "");
        m_voice.SayChoice(CString(name));
    }
}

void CSwitchAccess::ArmTimer(scan::Millis now) {
    const std::optional<scan::Millis> deadline = m_scanner.Deadline();
    if (!deadline) {
        m_window.KillTimer(kScanTimer);
        return;
    }
    // A deadline already past would turn into a huge unsigned wait: deadline 5000 at time 5020
    // gives -20, which is raised to 1 millisecond.
    m_window.SetTimer(kScanTimer, static_cast<UINT>(std::max<scan::Millis>(*deadline - now, 1)));
}
