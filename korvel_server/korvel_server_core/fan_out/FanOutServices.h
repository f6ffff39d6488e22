#pragma once

// What the fan-out of engine events reads to find the connections of sessions, users and rooms:
// handed out by the one who makes the pools, so no part of the fan-out needs the server. All
// outlive those who hold this.

class AdminUserIdsCache;
class Engine;
class TcpConnectionPool;
class UserSessionPool;

struct FanOutServices
{
    Engine* engine;
    TcpConnectionPool* connections;
    UserSessionPool* sessions;
    AdminUserIdsCache* admins;
};
