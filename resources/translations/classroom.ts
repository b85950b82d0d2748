<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ChatWidget</name>
    <message>
        <source>Class Chat</source>
        <translation>课堂聊天</translation>
    </message>
</context>
<context>
    <name>KvBasicFrame</name>
    <message>
        <source>KvBasicFrame</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>Orbel Client v2.0.0</source>
        <translation>Orbel 直播课堂 v2.0.0</translation>
    </message>
    <message>
        <source>Course Name</source>
        <translation>课程名称</translation>
    </message>
    <message>
        <source>refresh camera</source>
        <translation>刷新摄像头</translation>
    </message>
    <message>
        <source>Speaker Mode</source>
        <translation>主讲模式</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>student</source>
        <translation>学生</translation>
    </message>
    <message>
        <source>chat</source>
        <translation>聊天</translation>
    </message>
    <message>
        <source>test</source>
        <translation>测验</translation>
    </message>
    <message>
        <source>link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>下课</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>上课</translation>
    </message>
    <message>
        <source>OrbelClient</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Network reconnection, please wait.</source>
        <translation>网络重连中，请稍候。</translation>
    </message>
    <message>
        <source>gallery mode</source>
        <translation>画廊模式</translation>
    </message>
    <message>
        <source>OrbelClient v%1 %2</source>
        <translation>Orbel 直播课堂 v%1 %2</translation>
    </message>
    <message>
        <source>Restart Effect</source>
        <translation>重启生效</translation>
    </message>
    <message>
        <source>Now Restart ?</source>
        <translation>现在重启吗？</translation>
    </message>
    <message>
        <source>Warm Tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>Now Exit ?</source>
        <translation>现在退出吗？</translation>
    </message>
    <message>
        <source>%1 Class %2  Current section: %3</source>
        <translation>%1 %2班  当前课时：%3</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The title is not available</source>
        <translation>无法获取课程标题</translation>
    </message>
    <message>
        <source>Visit class interface failed </source>
        <translation>访问上课接口失败 </translation>
    </message>
    <message>
        <source>exceed max count!</source>
        <translation>已达到最大连麦人数！</translation>
    </message>
    <message>
        <source>websocket error, disconnected!</source>
        <translation>消息连接出错，已断开！</translation>
    </message>
    <message>
        <source>student web browsers version too low</source>
        <translation>学生的浏览器版本过低</translation>
    </message>
    <message>
        <source>student dont have micphone</source>
        <translation>学生没有麦克风</translation>
    </message>
    <message>
        <source>student %1 refuse ask</source>
        <translation>学生%1拒绝了连麦邀请</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>学生</translation>
    </message>
    <message>
        <source>stop speaking!</source>
        <translation>停止发言！</translation>
    </message>
    <message>
        <source>net is bad...</source>
        <translation>当前网络很差...</translation>
    </message>
    <message>
        <source>net is poor...</source>
        <translation>当前网络较差...</translation>
    </message>
    <message>
        <source>reconnect successed!</source>
        <translation>重连成功！</translation>
    </message>
    <message>
        <source>Audio device init error!</source>
        <translation>音频设备初始化失败！</translation>
    </message>
    <message>
        <source>Camera device init error!</source>
        <translation>摄像头设备初始化失败！</translation>
    </message>
    <message>
        <source>no camera device</source>
        <translation>没有检测到摄像头</translation>
    </message>
    <message>
        <source>no mic device</source>
        <translation>没有检测到麦克风</translation>
    </message>
    <message>
        <source>now using cameara</source>
        <translation>正在使用摄像头</translation>
    </message>
    <message>
        <source>now using mic</source>
        <translation>正在使用麦克风</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please open the answer sheet after class</source>
        <translation>请在上课后再打开答题卡</translation>
    </message>
    <message>
        <source>Insufficient balance, please recharge</source>
        <translation>余额不足，请充值</translation>
    </message>
    <message>
        <source>know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>no device, please check device</source>
        <translation>没有可用的设备，请检查设备</translation>
    </message>
    <message>
        <source>visiting ending_class interface failed</source>
        <translation>访问下课接口失败</translation>
    </message>
    <message>
        <source>Class answer is in progress,please finish class later</source>
        <translation>课堂答题正在进行中，请稍后下课</translation>
    </message>
    <message>
        <source>exit class?</source>
        <translation>确定要下课吗？</translation>
    </message>
    <message>
        <source>speaker mode</source>
        <translation>主讲模式</translation>
    </message>
</context>
<context>
    <name>NetWorkTips</name>
    <message>
        <source>Form</source>
        <translation>网络提示</translation>
    </message>
</context>
<context>
    <name>QuickTest</name>
    <message>
        <source>Quick tests are not available yet.</source>
        <translation>随堂测验暂不可用。</translation>
    </message>
</context>
<context>
    <name>SqlTreeModel</name>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Assistant</source>
        <translation>助教</translation>
    </message>
    <message>
        <source>Tourist</source>
        <translation>游客</translation>
    </message>
</context>
<context>
    <name>StudentInfoList</name>
    <message>
        <source>Student List</source>
        <translation>学生列表</translation>
    </message>
    <message>
        <source>forbid hands up</source>
        <translation>禁止举手</translation>
    </message>
    <message>
        <source>all disconnect</source>
        <translation>全部下麦</translation>
    </message>
</context>
</TS>
