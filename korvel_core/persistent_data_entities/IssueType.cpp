#include "IssueType.h"

KORVEL_ENUMERATION_DEFINITIONS(IssueType, "Unexpected value:", IssueType::Task)
