/*
 * Passes the page's header settings to the dialog showing it; a null target only clears the
 * remembered pointer.
 */
#include "packetpage.h"

#include "redpacketdialog.h"

void PacketPage::applyToDialog(RedPacketDialog *target)
{
    dialog = target;
    if (!dialog)
        return;
    dialog->setTitleText(title);
    dialog->setInfoPanelVisible(showInfoPanel);
    dialog->setBackVisible(showBackButton);
    dialog->setRecordsButtonVisible(showRecordsButton);
    dialog->setCountBarVisible(showCountBar);
}
