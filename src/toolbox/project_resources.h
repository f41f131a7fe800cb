#pragma once
// The pictures and the default-configuration text shipped in the bundle's Resources folder, each
// loaded on first use and kept for the run. A picture that failed to load is looked for again at the
// next call; the text is read once per run, also when that gave nothing.

#include "platform/picture.h"

#include <QString>

// "check-circle-1.png": the tick mark of the share list and the installer's step marks.
platform::PictureRef accept();
// "BB_PopupArrows.tif": the arrows at the right edge of a popup cell.
platform::PictureRef BB_PopupArrows();
// "btn_donateCC_LG.gif": the payment service's donate button, its white pixels transparent.
platform::PictureRef PayPalDonateBtn();
// "FirmaFake.png": the signature under the donation letter.
platform::PictureRef FirmaFake();
// "org.samba.smb.conf": the default configuration, with "***HOSTNAME***" where the host name belongs;
// empty when the file could not be read at the first call.
QString orgsambasmb();
