#include "voterrecord.h"
