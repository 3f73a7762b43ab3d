#include "CPlatformResource.h"

CPlatformResource::~CPlatformResource() = default;
