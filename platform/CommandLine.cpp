#include "platform/CommandLine.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL) {
    const CString text(param);
    if (isFlag) {
        if (m_nShellCommand == UnknownOption)
            return;
        CString name = text;
        name.MakeLower();
        if (name == "p") {
            m_nShellCommand = FilePrint;
        } else if (name == "pt") {
            m_nShellCommand = FilePrintTo;
            m_nPrintToParams = 3;
        } else if (name == "-help") {
            m_nShellCommand = ShowUsage;
        } else if (name == "-version") {
            m_nShellCommand = ShowVersion;
        } else if (name.GetLength() > 1 && name[0] == '-' && m_strUnknownOption.IsEmpty()) {
            // A long option is this program's own kind: a mistyped one must not open a window.
            m_nShellCommand = UnknownOption;
            m_strUnknownOption = CString("-") + text;
        }
        // Other switches of no use to this program are ignored, as the framework does.
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = text;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    if (m_nShellCommand == FilePrintTo && m_nPrintToParams > 0) {
        CString* fields[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
        *fields[3 - m_nPrintToParams--] = text;
    }
}
