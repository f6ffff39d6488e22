/*
 * Ties the engine's lifetime to the given QObject parent, if any.
 */
#include <engine/TextMessageEngine.h>

TextMessageEngine::TextMessageEngine(QObject* parent) : QObject(parent)
{
}
