#pragma once

// The browser plug-in interface in the shape the suite's plug-ins and their test browser use: the
// instance record, the window record, script values and objects, and the two function tables a
// browser and a plug-in exchange. Our own declarations for a 64-bit build (pointers are 8
// bytes); the table sizes a plug-in checks are the smallest tables it can work with.

#include <cstdint>

extern "C" {

using NPError = int16_t;
using NPBool = uint8_t;
enum : NPError {
  NPERR_NO_ERROR = 0,
  NPERR_GENERIC_ERROR = 1,
  NPERR_INVALID_INSTANCE_ERROR = 2,
  NPERR_INVALID_FUNCTABLE_ERROR = 3,
  NPERR_MODULE_LOAD_FAILED_ERROR = 4,
  NPERR_OUT_OF_MEMORY_ERROR = 5,
  NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
};

// One embedded object: pdata is the plug-in's, ndata the browser's.
struct NPP_t {
  void* pdata;
  void* ndata;
};
using NPP = NPP_t*;

// The area the browser gives an instance: an X11 window id in `window`.
struct NPWindow {
  void* window;
  int32_t x, y;
  uint32_t width, height;
  uint16_t clipTop, clipLeft, clipBottom, clipRight;
  void* ws_info;
  int32_t type;
};

struct NPStream;
using NPMIMEType = char*;
struct NPSavedData;

enum NPPVariable : int32_t { NPPVpluginNameString = 1, NPPVpluginDescriptionString = 2, NPPVpluginScriptableNPObject = 15 };
enum NPNVariable : int32_t { NPNVxDisplay = 1 };

// Script values.
enum NPVariantType : int32_t {
  NPVariantType_Void = 0,
  NPVariantType_Null = 1,
  NPVariantType_Bool = 2,
  NPVariantType_Int32 = 3,
  NPVariantType_Double = 4,
  NPVariantType_String = 5,
  NPVariantType_Object = 6,
};
struct NPString {
  const char* UTF8Characters;
  uint32_t UTF8Length;
};
struct NPObject;
struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

// A name of a method or property; the test browser's identifiers are their UTF-8 names.
using NPIdentifier = void*;

struct NPClass;
struct NPObject {
  NPClass* _class;
  uint32_t referenceCount;
};

struct NPClass {
  uint32_t structVersion;
  NPObject* (*allocate)(NPP npp, NPClass* aClass);
  void (*deallocate)(NPObject* npobj);
  void (*invalidate)(NPObject* npobj);
  bool (*hasMethod)(NPObject* npobj, NPIdentifier name);
  bool (*invoke)(NPObject* npobj, NPIdentifier name, const NPVariant* args, uint32_t argCount, NPVariant* result);
  bool (*invokeDefault)(NPObject* npobj, const NPVariant* args, uint32_t argCount, NPVariant* result);
  bool (*hasProperty)(NPObject* npobj, NPIdentifier name);
  bool (*getProperty)(NPObject* npobj, NPIdentifier name, NPVariant* result);
  bool (*setProperty)(NPObject* npobj, NPIdentifier name, const NPVariant* value);
  bool (*removeProperty)(NPObject* npobj, NPIdentifier name);
  bool (*enumerate)(NPObject* npobj, NPIdentifier** value, uint32_t* count);
  bool (*construct)(NPObject* npobj, const NPVariant* args, uint32_t argCount, NPVariant* result);
};

// What the browser offers the plug-in (the entries the suite's plug-ins use, then room).
struct NPNetscapeFuncs {
  uint16_t size;
  uint16_t version;
  char* (*utf8fromidentifier)(NPIdentifier identifier);
  NPObject* (*createobject)(NPP npp, NPClass* aClass);
  NPObject* (*retainobject)(NPObject* obj);
  void (*releaseobject)(NPObject* obj);
  bool (*invokeDefault)(NPP npp, NPObject* obj, const NPVariant* args, uint32_t argCount, NPVariant* result);
  void (*releasevariantvalue)(NPVariant* variant);
  void* (*memalloc)(uint32_t size);
  void (*memfree)(void* ptr);
  void (*pluginthreadasynccall)(NPP npp, void (*func)(void*), void* userData);
  // A script exception with its message on the object (the failed conversion's text).
  void (*setexception)(NPObject* obj, const char* message);
  void* reserved[18];
};

struct NPPluginFuncs {
  uint16_t size;
  uint16_t version;
  NPError (*newp)(NPMIMEType pluginType, NPP instance, uint16_t mode, int16_t argc, char* argn[], char* argv[],
                  NPSavedData* saved);
  NPError (*destroy)(NPP instance, NPSavedData** save);
  NPError (*setwindow)(NPP instance, NPWindow* window);
  NPError (*newstream)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable, uint16_t* stype);
  NPError (*destroystream)(NPP instance, NPStream* stream, NPError reason);
  void (*asfile)(NPP instance, NPStream* stream, const char* fname);
  int32_t (*writeready)(NPP instance, NPStream* stream);
  int32_t (*write)(NPP instance, NPStream* stream, int32_t offset, int32_t len, void* buffer);
  void (*print)(NPP instance, void* platformPrint);
  int16_t (*event)(NPP instance, void* event);
  void (*urlnotify)(NPP instance, const char* url, NPError reason, void* notifyData);
  void* javaClass;
  NPError (*getvalue)(NPP instance, NPPVariable variable, void* value);
  NPError (*setvalue)(NPP instance, NPNVariable variable, void* value);
};

}  // extern "C"
