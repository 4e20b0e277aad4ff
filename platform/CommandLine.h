#pragma once
// The standard command line: one optional file name and the print switches.

#include "platform/String.h"

class CCommandLineInfo {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileNothing,
        ShowUsage,
        ShowVersion,
        UnknownOption // a "--" option the program doesn't know, in m_strUnknownOption
    };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    // One argument: a switch (after "/" or "-", without it) or a parameter.
    virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
    CString m_strUnknownOption; // the first one, with its dashes

private:
    int m_nPrintToParams = 0; // parameters still owed to /pt after the file name
};
