/*
 * Defines the game session object that lasts the whole process.
 */
#include "game/records/session.h"

// Global initializers in other files must not count on it being constructed.
GameSession game;
