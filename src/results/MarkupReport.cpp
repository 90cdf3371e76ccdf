// Seam: the HTML (formats 5 and 6) and XML (format 7) writers plug in here. Until
// they do, these formats write no header, footer or row.
#include "results/ReportWriter.h"
#include "results/ResultsList.h"

void ResultsList::WriteHtmlHeader(ReportTarget& target, int format) {}

void ResultsList::WriteHtmlFooter(ReportTarget& target, int format) {}

void ResultsList::WriteXmlHeader(ReportTarget& target) {}

void ResultsList::WriteXmlFooter(ReportTarget& target) {}

bool ResultsList::WriteMarkupRow(ReportTarget& target, const RowHeader& row, int format) { return true; }
