#include <persistent_data_entities/FlatSet.h>

// The id set is used in nearly every file; instantiating it once here keeps compile times down and
// checks every member of it.
template class FlatSet<qint64>;
