#pragma once
// Everything of the settings store and exam configuration model.
#include "config/typ_ini.h"
#include "config/settings_keys.h"
#include "config/settings_store.h"
#include "config/exam_validation.h"
#include "config/exam_types.h"
#include "config/config_row_writer.h"
