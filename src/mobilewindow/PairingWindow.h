#pragma once

#include "ServiceAnnouncement.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class DeviceRegistry;
class Operator;
class PairingCodes;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// "Emparejar Teléfono": a one-time code for the supervisor logged in, shown as a QR code with the
// service's address and its certificate's fingerprint, and the paired devices, which it revokes.
class PairingWindow : public QDialog
{
    Q_OBJECT

public:
    PairingWindow(PairingCodes &codes, DeviceRegistry &devices, std::optional<ServiceAnnouncement> service,
                  const QString &usuario, Operator &op, QWidget *parent = nullptr);

    // Opens the window modally.
    void Mostrar();
    QString code() const { return m_code; }

private:
    void newCode();
    void tick();
    void loadDevices();
    void revoke();

    PairingCodes &m_codes;
    DeviceRegistry &m_devices;
    std::optional<ServiceAnnouncement> m_service;
    QString m_usuario;
    Operator &m_operator;
    QString m_code;
    int m_secondsLeft = 0;
    QTimer m_clock;

    QLabel *LblQr;
    QLabel *LblEnlace;
    QLabel *LblCodigo;
    QLabel *LblVence;
    QLabel *LblHuella;
    QPushButton *CmdNuevoCodigo;
    QTreeView *LvwDispositivos;
    QStandardItemModel *m_model;
    QPushButton *CmdRevocar;
};
