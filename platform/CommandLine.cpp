/*
 * Turns arguments, handed over one by one in order, into a command, a file name and printer
 * fields.
 */
#include "platform/CommandLine.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL) {
    const CString text(param);
    if (isFlag) {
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
        }
        return; // switches of no use to this program are ignored, as the framework does
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = text;
        // A command set by an earlier switch stays, so /p before the file name remains FilePrint.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
        return;
    }
    if (m_nShellCommand == FilePrintTo && m_nPrintToParams > 0) {
        // The count runs 3, 2, 1, giving indexes 0, 1, 2; at zero further parameters are dropped.
        CString* fields[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
        *fields[3 - m_nPrintToParams--] = text;
    }
}
