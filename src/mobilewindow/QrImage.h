#pragma once

#include <QImage>
#include <QString>

// A QR code of a text (libqrencode), black modules on white with the quiet zone the standard asks
// for, `scale` pixels a module. A null image when the text does not fit a QR code.
QImage qrImage(const QString &text, int scale = 6);
