#pragma once

// Server properties: one stored record per property type. Implemented by the SQL storage and
// again by its cache; main thread only. Database failures throw StorageException; absence is
// never an error.

class ServerProperty;
class ServerPropertyType;

class ServerPropertyDao
{
public:
    virtual ~ServerPropertyDao() = default;

    virtual void insertOrReplaceServerProperty(const ServerProperty& serverProperty) = 0;
    // The null property when absent.
    virtual ServerProperty findServerPropertyByServerPropertyType(const ServerPropertyType& type) = 0;
};
