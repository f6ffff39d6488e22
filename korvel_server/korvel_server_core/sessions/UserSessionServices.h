#pragma once

// What the user sessions and their pool reach outside themselves: handed to the pool by the one
// who makes it, and by the pool to each session, so neither needs the server. All outlive the pool.

class Engine;
class KorvelServerConfig;
class TcpConnectionPool;

struct UserSessionServices
{
    TcpConnectionPool* connections;
    Engine* engine;
    const KorvelServerConfig* config;
};
