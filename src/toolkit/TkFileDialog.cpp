/*
 * Asks the operator for a file to open and keeps the answer for GetFileName.
 */
#include "TkFileDialog.h"

#include "Operator.h"

void TkFileDialog::ShowOpen()
{
    m_fileName = m_operator.chooseFile(m_title, m_filter);
}
