#include "cleaner/slettform.h"

void TSlettForm::DeleteTemporaryFiles() {}
