#include "IssueStatus.h"

KORVEL_ENUMERATION_DEFINITIONS(IssueStatus, "Unexpected value:", IssueStatus::Backlog)
