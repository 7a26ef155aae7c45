#pragma once

class Session;

// Writes the end time into this run's row of the access log (CONTROL_ACCESO, row gIdAcceso, only
// while its EGRESO is still empty). A failure is shown to the operator and leaves the row open.
void RegistrarEgreso(Session &session);

// The session end: RegistrarEgreso, then the shared objects are released (Session::releaseShared).
void CerrarSesion(Session &session);
