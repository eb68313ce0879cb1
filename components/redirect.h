#pragma once

#include <QByteArray>
#include <QUrl>

// Where a redirect's Location leads, resolved against the address that
// answered with it. Invalid when it may not be followed: only http and https
// addresses are fetched, and a secure address never falls back to http.
QUrl redirectTarget(const QUrl &from, const QByteArray &location);
