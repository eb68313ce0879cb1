/*
 * Resolves a redirect's Location against the answering URL, returning an empty URL for unusable
 * targets or a move from https to http.
 */
#include "components/redirect.h"

QUrl redirectTarget(const QUrl &from, const QByteArray &location)
{
    const QByteArray text = location.trimmed();
    const QUrl relative = QUrl::fromEncoded(text);
    if (text.isEmpty() || !relative.isValid())
        return {};
    const QUrl to = from.resolved(relative);
    const QString scheme = to.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!to.isValid() || !web || to.host().isEmpty()
        || (from.scheme() == QLatin1String("https") && scheme != QLatin1String("https")))
        return {};
    return to;
}
