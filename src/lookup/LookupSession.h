#pragma once

#include "LookupServices.h"

class Lib_ClsCons3;
class Session;

// The lookup engine of a session: its services are a store over the session's database object,
// and the session's operator, configuration, error dialog and program launcher.
namespace LookupSession {

LookupServices servicesOf(Session &session);

// The session's one lookup engine, created on first use and kept in the session until it ends.
// The start-up sets its definitions file (gRutaMascaraConsultas, gUsarMascarasConsultas).
Lib_ClsCons3 &engine(Session &session);

} // namespace LookupSession
