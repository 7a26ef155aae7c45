#pragma once

#include <QString>
#include <QtGlobal>

class Operator;

// The modal file chooser for opening a file, through the operator seam.
// Filters are written as the suite writes them: "Description |*.EXT".
class TkFileDialog
{
public:
    explicit TkFileDialog(Operator &op) : m_operator(op) {}

    void SetFilter(const QString &filter) { m_filter = filter; }
    void SetDialogTitle(const QString &title) { m_title = title; }
    // Shows the chooser; afterwards GetFileName gives the chosen file or "".
    void ShowOpen();
    QString GetFileName() const { return m_fileName; }
    // Non-zero when no file was chosen (cancelled, or ShowOpen not called yet): the caller stops.
    qint16 WasCancelled() const { return m_fileName.isEmpty() ? qint16(-1) : qint16(0); }

private:
    Operator &m_operator;
    QString m_filter;
    QString m_title;
    QString m_fileName;
};
