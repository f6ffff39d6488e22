#pragma once

// A user's intercom wishes reduced to what he may do: of each of the four peer sets, only the
// rooms in which that direction is permitted (listen, talk, watch video, stream video), sorted
// ascending without duplicates. A null summary stays null. Reads the current data through the
// engine on every call; main thread only.

class Engine;
class UserIntercomSummary;

UserIntercomSummary restrictUserIntercomSummaryByPermissions(Engine* engine, const UserIntercomSummary& summary);
