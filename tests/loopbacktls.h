#pragma once

#include <QByteArray>

// A self-signed certificate for 127.0.0.1 and its key, made for the tests
// alone (valid until 2126): a test that trusts the certificate can fetch
// over https from a loopback server.
inline const QByteArray loopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjDCCATOgAwIBAgIUA3BexedZelUitvtUxreANPsoNZwwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMjE5MzMyMFoYDzIxMjYxMTE4
MTkzMzIwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASIKY4uLoh089aTdkKOxxRIV9tLerfuRt92loMQSK2UOKT/VIPDBIWe
ucXHHhN4Hkhk8sGCG90MLJ8Sl80jzQumo2EwXzAdBgNVHQ4EFgQU6DfWImsVzv6v
v3ObXcMvoDPG0BEwHwYDVR0jBBgwFoAU6DfWImsVzv6vv3ObXcMvoDPG0BEwDwYD
VR0RBAgwBocEfwAAATAMBgNVHRMBAf8EAjAAMAoGCCqGSM49BAMCA0cAMEQCIBxa
Rql6i1U9M0TwdXXJsDKF3XgkF23rvFvSTDdxOlvxAiBj1apytz3BQXqsPeFc+zAv
OuSC5UFJRnsLQhdUVyiDsw==
-----END CERTIFICATE-----
)";

inline const QByteArray loopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgTVU374fTTgYm+/Sk
vzDNsTi/UiNoysbPshBbG8pF/1ihRANCAASIKY4uLoh089aTdkKOxxRIV9tLerfu
Rt92loMQSK2UOKT/VIPDBIWeucXHHhN4Hkhk8sGCG90MLJ8Sl80jzQum
-----END PRIVATE KEY-----
)";
