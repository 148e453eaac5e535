#include "xmldata/xmldata.h"
