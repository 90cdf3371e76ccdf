/*
 * Answers list view custom-draw notices: it asks for item, then subitem notices, so each cell can
 * take colours from the list's row.
 */
#include "ui/ListPresenter.h"

LRESULT CustomDraw(ResultsList& list, NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            list.VisibleColumns();
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // An owner-data list view names the item by position, not by its parameter.
            if (RowHeader* row = list.RowAt(static_cast<int>(draw.nmcd.dwItemSpec))) {
                // Starts from the colours the control would use, which RowDrawColours receives to
                // adjust.
                uint32_t text = draw.clrText, background = draw.clrTextBk;
                list.RowDrawColours(*row, text, background);
                draw.clrText = text;
                draw.clrTextBk = background;
            }
            // Tells the control to draw with the colours now in draw.
            return CDRF_NEWFONT;
        }
        default:
            return 0;
    }
}
