// What the model asks of the program around it, in one record: the tables
// of function pointers each part of the model is given (by
// Connect_Model_Layers for the model's own upper layers, by
// Register_Model_Hooks for the floor above). Each part sets and reads its
// own member through its Set_..._Hooks function; every member may be NULL
// (headless), and the call it stands for is then skipped.
#ifndef KIVO_OBJECTS_HOOKS_H
#define KIVO_OBJECTS_HOOKS_H

#include <stdio.h>

#include "objects/messages.h"

struct BaseFileHooks;
struct CSGEvaluateHooks;
struct CSGTreeWidgetHooks;
struct ClearHooks;
struct CompoundBaseHooks;
struct DensityHooks;
struct InstanceMethodHooks;
struct LayerHooks;
struct OFFHooks;
struct OpenGLExportHooks;
struct RadianceExportHooks;
struct RenderManExportHooks;
struct SavedViewHooks;
struct SceneWriterHooks;
struct UserBaseHooks;
struct VRMLBaseExportHooks;

struct ModelHooks {
    // objects/
    const InstanceMethodHooks *instance_methods;  // objects/instances.h
    const CompoundBaseHooks *compound_bases;      // objects/base_objects.h
    const UserBaseHooks *user_bases;              // objects/user_base_table.h
    const DensityHooks *density;                  // objects/density.h
    const LayerHooks *layers;                     // objects/layers.h
    const SavedViewHooks *saved_views;            // objects/saved_views.h
    const ClearHooks *clear;                      // objects/clear.h
    void (*scene_reset)(void);                    // objects/scene.h
    ErrorPresenter error_presenter;               // objects/messages.h
    int (*emergency_writer)(FILE *file);          // objects/program_exit.h
    // csg/
    const CSGTreeWidgetHooks *csg_tree_widgets;  // csg/csg_tree.h
    const CSGEvaluateHooks *csg_evaluate;        // csg/csg_evaluate.h
    // files/
    const SceneWriterHooks *scene_writer;  // files/scene_writer.h
    const BaseFileHooks *base_file;        // files/base_file.h
    const OFFHooks *off;                   // files/off.h
    // export/
    const RadianceExportHooks *radiance_export;    // export/radiance.h
    const RenderManExportHooks *renderman_export;  // export/renderman.h
    const OpenGLExportHooks *opengl_export;        // export/opengl.h
    const VRMLBaseExportHooks *vrml_base_export;   // export/vrml.h
};
extern ModelHooks model_hooks;

#endif
